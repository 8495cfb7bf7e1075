#!/usr/bin/env bash
# Sets everything up on Debian 12 and runs every test:
#  1. the full build (GUI included, gcc) and its tests, GUI tests offscreen;
#  2. the core without Qt, built with clang and the address and undefined-behaviour sanitizers,
#     its tests again, and each fuzz target for a short run.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
. "$root/scripts/deps.sh"
vz_install_deps

jobs="$(nproc)"
export CTEST_OUTPUT_ON_FAILURE=1

build="$root/build"
[ -f "$build/build.ninja" ] || cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build "$build" -j "$jobs"
(cd "$build" && ctest -j "$jobs" --timeout 600)

core="$root/build-core-asan"
[ -f "$core/build.ninja" ] || CC=clang-14 CXX=clang++-14 cmake -S "$root" -B "$core" -G Ninja \
  -DCMAKE_BUILD_TYPE=Debug -DVZ_GUI=OFF -DVZ_BENCH=OFF -DVZ_SANITIZE=ON -DVZ_FUZZ=ON
cmake --build "$core" -j "$jobs"
(cd "$core" && ctest -j "$jobs" --timeout 900)
