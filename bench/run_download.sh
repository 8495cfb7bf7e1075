#!/bin/bash
# Downloading one 50 MB file from a local HTTP server into place, side by side: our downloader
# (4096-byte blocks, a progress event, a cancel poll and a message pump per block, a temporary
# file, the move into place) against `curl -s -o` of the same address in the same run. Ours must
# reach at least 0.8 of curl's throughput. Each side is a process of its own, timed the same way
# (best wall time of several runs); peak memory is the maximum resident set of one run of each.
#
# Usage: bench/run_download.sh [BUILD_DIR]      (default: build)
# Prints both figures with the target and PASS/FAIL; exits 1 when the target is missed.
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=$(realpath -m "${1:-$ROOT/build}")
SIZE_MB=50
RUNS=7

# curl to compare against and GNU time for the peak memory, installed only when missing.
missing=()
command -v curl >/dev/null || missing+=(curl)
[ -x /usr/bin/time ] || missing+=(time)
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo="sudo"
  $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
if [ ! -f "$BUILD/build.ninja" ] && [ ! -f "$BUILD/Makefile" ]; then
  cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$BUILD" --target download_tool -j2 >/dev/null
TOOL="$BUILD/bench/download_tool"

WORK=$(mktemp -d)
SERVER_PID=""
cleanup() {
  [ -n "$SERVER_PID" ] && kill "$SERVER_PID" 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT

# The server runs until its stdin (a fifo held open by this script) is closed.
mkfifo "$WORK/stdin"
"$TOOL" serve "$SIZE_MB" "$WORK/url" <"$WORK/stdin" &
SERVER_PID=$!
exec 3>"$WORK/stdin"
for _ in $(seq 100); do [ -s "$WORK/url" ] && break; sleep 0.1; done
URL=$(cat "$WORK/url")
mkdir -p "$WORK/ours" "$WORK/curl"

source "$ROOT/bench/best_ms.sh"
OURS_CMD="'$TOOL' fetch '$URL' '$WORK/ours/'"
CURL_CMD="curl -s -o '$WORK/curl/big.bin' '$URL'"
echo "curl: $(curl --version | head -1)"
# Alternate the two so that neither gets a quieter machine.
OURS_MS=999999; CURL_MS=999999
RUNS_EACH=$RUNS; RUNS=1
for _ in $(seq "$RUNS_EACH"); do
  t=$(best_ms "$OURS_CMD"); OURS_MS=$(awk -v a="$t" -v b="$OURS_MS" 'BEGIN { print (a < b) ? a : b }')
  t=$(best_ms "$CURL_CMD"); CURL_MS=$(awk -v a="$t" -v b="$CURL_MS" 'BEGIN { print (a < b) ? a : b }')
done
cmp -s "$WORK/ours/big.bin" "$WORK/curl/big.bin" || { echo "the two downloads differ"; exit 1; }
[ "$(stat -c %s "$WORK/ours/big.bin")" -eq $((SIZE_MB << 20)) ] || { echo "wrong size"; exit 1; }

OURS_KB=$(/usr/bin/time -f %M "$TOOL" fetch "$URL" "$WORK/ours/" 2>&1 >/dev/null | tail -1)
CURL_KB=$(/usr/bin/time -f %M curl -s -o "$WORK/curl/big.bin" "$URL" 2>&1 >/dev/null | tail -1)

awk -v mb="$SIZE_MB" -v ours="$OURS_MS" -v theirs="$CURL_MS" -v okb="$OURS_KB" -v ckb="$CURL_KB" '
BEGIN {
  o = mb / (ours / 1000); c = mb / (theirs / 1000); ratio = o / c
  printf "download %d MB into place   ours %7.1f ms (%6.0f MB/s)  curl -s -o %7.1f ms (%6.0f MB/s)\n",
         mb, ours, o, theirs, c
  printf "throughput ratio ours/curl  %.2f  (target >= 0.8) %s\n", ratio, ratio >= 0.8 ? "PASS" : "FAIL"
  printf "peak memory (max RSS)       ours %.1f MB  curl %.1f MB  (file %d MB)\n", okb / 1024, ckb / 1024, mb
  exit ratio >= 0.8 ? 0 : 1
}'
