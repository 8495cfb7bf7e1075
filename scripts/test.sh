#!/usr/bin/env bash
# Sets everything up on Debian 12 and runs every test:
#  0. the formatting of every C++ file and the include rules between the source folders;
#  1. the full build (GUI included, gcc, warnings are errors) and its tests, GUI tests offscreen;
#  2. the Debian package, built from that build and checked (scripts/check_package.sh);
#  3. the core without Qt, built with clang and the address and undefined-behaviour sanitizers,
#     its tests again, and each fuzz target for a short run.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
. "$root/scripts/deps.sh"
vz_install_deps

jobs="$(nproc)"
export CTEST_OUTPUT_ON_FAILURE=1

"$root/scripts/check_format.sh"
/usr/bin/python3 "$root/scripts/check_layers.py"

build="$root/build"
# Warnings are errors in CI, in a build folder made before as well.
if [ -f "$build/build.ninja" ]; then
  cmake -B "$build" -DVZ_WERROR=ON
else
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVZ_WERROR=ON
fi
cmake --build "$build" -j "$jobs"
(cd "$build" && ctest -j "$jobs" --timeout 600)

deb="$("$root/scripts/package.sh" "$build")"
"$root/scripts/check_package.sh" "$deb"

core="$root/build-core-asan"
if [ -f "$core/build.ninja" ]; then
  cmake -B "$core" -DVZ_WERROR=ON
else
  CC=clang-14 CXX=clang++-14 cmake -S "$root" -B "$core" -G Ninja \
    -DCMAKE_BUILD_TYPE=Debug -DVZ_GUI=OFF -DVZ_BENCH=OFF -DVZ_SANITIZE=ON -DVZ_FUZZ=ON -DVZ_WERROR=ON
fi
cmake --build "$core" -j "$jobs"
(cd "$core" && ctest -j "$jobs" --timeout 900)
