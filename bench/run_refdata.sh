#!/bin/bash
# Reference data at full scale: our loader, search and listing on a generated list of 150,000
# bank branches, side by side with awk and grep doing the same work on the same files.
#
# Usage: bench/run_refdata.sh [BUILD_DIR]      (default: build)
# Prints each figure with its target and PASS/FAIL; exits 1 when a target is missed.
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=$(realpath -m "${1:-$ROOT/build}")
DATA="$BUILD/bench/refdata-150000"
RUNS=15  # runs of awk and grep; the best time counts

if [ ! -f "$DATA/BankCode.ini" ]; then
  echo "Generating 150,000 branches into $DATA"
  /usr/bin/python3 "$ROOT/scripts/gen_refdata.py" "$DATA" --branches 150000
fi
if [ ! -f "$BUILD/build.ninja" ] && [ ! -f "$BUILD/Makefile" ]; then
  cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$BUILD" --target bench_refdata -j2 >/dev/null
BENCH="$BUILD/bench/bench_refdata"

# The same inputs for the other tools: the branch names one a line, keywords in GBK.
NAMES="$DATA/names.txt"
LC_ALL=C awk -F'|' '!/^#/ { print $6 }' "$DATA/BankCode.ini" >"$NAMES"
K1=$(printf '工商' | iconv -f UTF-8 -t GBK)
K2=$(printf '朝阳' | iconv -f UTF-8 -t GBK)

# Other tools: the best wall time of $RUNS runs. Our side: the best of five benchmark
# repetitions, each the mean of many runs.
source "$ROOT/bench/best_ms.sh"

# mawk where it is installed: the fastest awk, so the hardest to beat.
AWK=$(command -v mawk || command -v awk)
AWK_CMD="LC_ALL=C $AWK -F'|' '{ n += NF } END { print n }' '$DATA/BankCode.ini'"
GREP_CMD="LC_ALL=C grep -F -- '$K1' '$NAMES' | LC_ALL=C grep -F -- '$K2'"
echo "awk: $(readlink -f "$AWK"), grep: $(grep --version | head -1)"
AWK_MS=$(best_ms "$AWK_CMD")
GREP_MS=$(best_ms "$GREP_CMD")
GREP_FOUND=$(eval "$GREP_CMD" | wc -l)

JSON="$BUILD/bench/bench_refdata.json"
VZ_REFDATA_DIR="$DATA" "$BENCH" --benchmark_out="$JSON" --benchmark_out_format=json >/dev/null 2>&1
rm -f "$DATA/BankCode100MB.ini"

/usr/bin/python3 - "$JSON" "$AWK_MS" "$GREP_MS" "$GREP_FOUND" <<'PY'
import json, sys

data = json.load(open(sys.argv[1]))
awk_ms, grep_ms, grep_found = float(sys.argv[2]), float(sys.argv[3]), int(sys.argv[4])
unit = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}
runs = {}
for b in data["benchmarks"]:
    if b.get("run_type") != "iteration" or b.get("error_occurred"):
        continue
    runs.setdefault(b["run_name"].split("/")[0], []).append(b)

def best(name):
    rows = runs[name]
    return min(r["real_time"] * unit[r["time_unit"]] for r in rows), rows[0]

failed = False
def verdict(ok):
    global failed
    failed |= not ok
    return "PASS" if ok else "FAIL"

load, _ = best("BM_LoadBankCodes")
fresh, _ = best("BM_LoadBankCodesFreshPages")
search, s = best("BM_SearchByKeywords")
listing, l = best("BM_ListBranches")
context, _ = best("BM_ContextLoad")
_, mem = best("BM_LoadedListsMemory")
big, b = best("BM_Load100MB")

print(f"{'load BankCode.ini (150,000 lines)':44} {load:8.2f} ms   awk -F'|' {awk_ms:8.2f} ms"
      f"   awk/ours {awk_ms / load:5.2f} (>= 3)  {verdict(awk_ms / load >= 3)}")
print(f"{'  the same, paying for fresh pages':44} {fresh:8.2f} ms   awk/ours {awk_ms / fresh:5.2f}")
print(f"{'SearchByKeywords, two keywords':44} {search:8.3f} ms   grep -F | grep -F {grep_ms:6.2f} ms"
      f"   grep/ours {grep_ms / search:5.2f} (>= 5)  {verdict(grep_ms / search >= 5)}")
print(f"{'  found':44} {int(s['found']):8d}      grep found {grep_found}")
print(f"{'ListBranches, one city and bank type':44} {listing:8.3f} ms   ({int(l['found'])} branches)")
print(f"{'TContext, all six lists':44} {context:8.2f} ms")
ratio = mem["peak_per_file"]
print(f"{'peak heap of the loaded lists':44} {mem['peak_MB']:8.1f} MB   files {mem['file_MB']:.1f} MB"
      f"   peak/files {ratio:5.2f} (<= 3)  {verdict(ratio <= 3)}")
print(f"{'load a 100 MB branch file':44} {big:8.0f} ms   ({int(b['branches'])} branches)")
sys.exit(1 if failed else 0)
PY
