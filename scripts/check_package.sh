#!/usr/bin/env bash
# Checks a built Debian package as a user would meet it:
#  1. lintian (errors fail) and appstreamcli validate on its metainfo;
#  2. unpacked into a temporary root (dpkg-deb -x), whose program directory is not writable for
#     the user, as after an installation: the installed command-line companion runs on the
#     shipped data, and the installed GUI starts offscreen once, each as a user whose HOME is a
#     fresh temporary directory. The per-user data directory must be created and seeded, the
#     payee file written there, and nothing written under the installed tree.
# Usage: scripts/check_package.sh PACKAGE.deb
set -euo pipefail
deb="$(realpath "$1")"
name=vavodozidirarer
appdir="opt/$name"

echo "== lintian"
lintian --fail-on error --tag-display-limit 0 "$deb"

work="$(mktemp -d)"
gui=""
cleanup() {
  [ -z "$gui" ] || kill "$gui" 2>/dev/null || true
  chmod -R u+w "$work" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
chmod 755 "$work"
root="$work/root"
dpkg-deb -x "$deb" "$root"

echo "== appstreamcli validate"
metainfo=("$root"/usr/share/metainfo/*.metainfo.xml)
appstreamcli validate --no-net "${metainfo[@]}"

fail() { echo "package check: $*" >&2; exit 1; }
for command in "$name" "$name-cli"; do
  [ "$(readlink "$root/usr/bin/$command")" = "/$appdir/$command" ] ||
    fail "usr/bin/$command does not lead to /$appdir/$command"
  [ -f "$root/usr/share/man/man1/$command.1.gz" ] || fail "no manual page for $command"
done
for size in 16 32 48 256; do
  [ -f "$root/usr/share/icons/hicolor/${size}x${size}/apps/$name.png" ] || fail "no ${size}px icon"
done

# The user: as root, the unprivileged "nobody" (root may write anywhere); otherwise ourselves,
# with the installed tree made read-only.
chmod -R a-w "$root"
as_user=()
[ "$(id -u)" -ne 0 ] || as_user=(setpriv --reuid=65534 --regid=65534 --clear-groups)
new_home() {
  local home
  home="$(mktemp -d "$work/home.XXXXXX")"
  chmod 755 "$home"
  [ "$(id -u)" -ne 0 ] || chown 65534:65534 "$home"
  echo "$home"
}
snapshot() { (cd "$root" && find . -printf '%p %s %T@ %m\n' | sort); }
before="$(snapshot)"
version="$(dpkg-deb -f "$deb" Version)"

# Shipped data files beside the executables, seeded into the user's directory unchanged.
check_seeded() {
  local data="$1/.local/share/$name" file
  [ -d "$data" ] || fail "$2 made no per-user directory $data"
  for file in "$root/$appdir"/*.ini "$root/$appdir"/*.txt; do
    # The update keys are read from the program directory only, never from a user's copy.
    [ "$(basename "$file")" != UpdateKeys.txt ] || continue
    cmp -s "$file" "$data/$(basename "$file")" || fail "$2 did not seed $(basename "$file")"
  done
}

echo "== installed command-line companion"
home="$(new_home)"
cli=(env -i "HOME=$home" PATH=/usr/bin:/bin "$root/$appdir/$name-cli")
[ "$("${as_user[@]}" "${cli[@]}" --version)" = "$version" ] || fail "the companion's version is not $version"
code="$(LC_ALL=C awk -F'|' '$0 !~ /^#/ && NF > 3 { print $3; exit }' "$root/$appdir/BankCode.ini")"
"${as_user[@]}" "${cli[@]}" branch show "$code"
check_seeded "$home" "the companion"

echo "== installed GUI, offscreen"
home="$(new_home)"
"${as_user[@]}" env -i "HOME=$home" PATH=/usr/bin:/bin QT_QPA_PLATFORM=offscreen \
  "$root/$appdir/$name" &
gui=$!
payee="$home/.local/share/$name/PayeeAcccount.ini"
for _ in $(seq 1 300); do
  [ -f "$payee" ] || ! kill -0 "$gui" 2>/dev/null && break
  sleep 0.1
done
sleep 1
kill -0 "$gui" 2>/dev/null || { wait "$gui" || true; fail "the GUI ended at start-up"; }
kill "$gui"
wait "$gui" || true
gui=""
[ -f "$payee" ] && [ ! -s "$payee" ] || fail "no empty payee file in the per-user directory"
check_seeded "$home" "the GUI"

[ "$(snapshot)" = "$before" ] || fail "something was written under the installed tree"
echo "package checks passed: $deb"
