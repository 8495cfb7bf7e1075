#!/usr/bin/env bash
# Builds the Debian package with CPack: build/package/vavodozidirarer_<version>_<arch>.deb.
# Usage: scripts/package.sh [BUILD_DIR]     (default: build; made without tests when missing)
# Install it with: apt install ./build/package/vavodozidirarer_*.deb
# Prints the package's path on standard output, and everything else on standard error.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
. "$root/scripts/deps.sh"
vz_install_deps >&2

build="$(realpath -m "${1:-$root/build}")"
if [ ! -f "$build/build.ninja" ]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DVZ_TESTS=OFF -DVZ_BENCH=OFF >&2
fi
# The package needs the GUI, and the install tree laid out from the root of the file system.
cmake -B "$build" -DVZ_GUI=ON -DCMAKE_INSTALL_PREFIX=/ >&2
cmake --build "$build" -j "$(nproc)" >&2
rm -f "$build"/package/*.deb
(cd "$build" && cpack -G DEB >&2)
deb=("$build"/package/*.deb)
[ -f "${deb[0]}" ] || { echo "no package was made" >&2; exit 1; }
echo "${deb[0]}"
