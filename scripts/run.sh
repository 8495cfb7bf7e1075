#!/usr/bin/env bash
# Sets everything up on Debian 12 (packages, build, staged program directory) and starts the program.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
. "$root/scripts/deps.sh"
vz_install_deps

build="$root/build"
[ -f "$build/build.ninja" ] || cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" --target vavodozidirarer vavodozidirarer-cli vz_stage_data

program="$build/bin/vavodozidirarer"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "The program is built in $build/bin, but this session has no display to show its window."
  echo "Run it on a virtual display:"
  echo "  xvfb-run -a -s \"-screen 0 1280x1024x24\" $program"
  echo "or from a desktop session: $program"
  exit 1
fi
exec "$program" "$@"
