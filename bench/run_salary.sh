#!/bin/bash
# Salary data at payroll scale, side by side with other tools on the same generated files:
#   - importing a 20,000-row x 8-column .xlsx against python3-openpyxl (read-only mode) and the
#     same rows as .xls against python3-xlrd: ours must be at least 10 times faster;
#   - checking, building and writing a salary file of 100,000 rows against awk doing a
#     comparable check-and-join over the same rows as a '|' file (time and ratio reported);
#   - the peak memory of each import (GNU time's maximum resident set of a run of that benchmark
#     alone, less that of the benchmark program doing nothing) against the text it keeps.
# Every tool is timed the same way: the best of several runs, which keeps the figures steady on
# a busy machine; Python's time is the reading alone, without starting the interpreter or
# importing the module.
#
# Usage: bench/run_salary.sh [BUILD_DIR]      (default: build)
# Prints each figure with its target and PASS/FAIL; exits 1 when a target is missed.
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=$(realpath -m "${1:-$ROOT/build}")
DATA="$BUILD/bench/salary-data"
RUNS=5

if [ ! -f "$DATA/salary-awk.txt" ]; then
  echo "Generating the salary workbooks and files into $DATA"
  /usr/bin/python3 "$ROOT/bench/gen_salary_bench.py" "$DATA"
fi
if [ ! -f "$BUILD/build.ninja" ] && [ ! -f "$BUILD/Makefile" ]; then
  cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$BUILD" --target bench_salary -j2 >/dev/null
BENCH="$BUILD/bench/bench_salary"

# Python readers, best of 3 in-process runs each, in milliseconds.
PY_MS=$(/usr/bin/python3 - "$DATA" <<'PY'
import os, sys, time
import openpyxl, xlrd

data = sys.argv[1]

def best(f, runs=5):
    times = []
    for _ in range(runs):
        start = time.perf_counter()
        f()
        times.append((time.perf_counter() - start) * 1000)
    return min(times)

def read_xlsx():
    wb = openpyxl.load_workbook(os.path.join(data, "salary.xlsx"), read_only=True)
    rows = [r for r in wb.worksheets[0].iter_rows(values_only=True)]
    wb.close()
    assert len(rows) == 20000

def read_xls():
    book = xlrd.open_workbook(os.path.join(data, "salary.xls"))
    sheet = book.sheet_by_index(0)
    rows = [sheet.row_values(r) for r in range(sheet.nrows)]
    assert len(rows) == 20000

print("%.3f %.3f" % (best(read_xlsx), best(read_xls)))
PY
)
OPENPYXL_MS=${PY_MS% *}
XLRD_MS=${PY_MS#* }

# awk: every field non-empty, the account and phone digits, the amount a number, a total, and
# the fields joined again with '|' after each, written to a file.
AWK_PROG='
BEGIN { FS = "|"; bad = 0 }
{
  for (i = 1; i <= 8; i++) if ($i == "") bad++
  if ($1 !~ /^[0-9]+$/ || $5 !~ /^[0-9]+$/) bad++
  if ($3 !~ /^[+-]?([0-9]+\.?[0-9]*|\.[0-9]+)([eE][+-]?[0-9]+)?$/) bad++
  total += $3
  line = ""
  for (i = 1; i <= 8; i++) line = line $i "|"
  printf "%s\r\n", line > out
}
END { if (bad) exit 1; printf "%.2f\n", total }'
AWK_OUT="$DATA/out-awk.txt"
source "$ROOT/bench/best_ms.sh"
AWK_CMD="LC_ALL=C awk -v out='$AWK_OUT' '$AWK_PROG' '$DATA/salary-awk.txt'"
echo "awk: $(readlink -f "$(command -v awk)"), python: $(/usr/bin/python3 --version)"
AWK_MS=$(best_ms "$AWK_CMD")
cmp -s "$AWK_OUT" "$DATA/salary-awk.txt" || { echo "awk wrote different lines"; exit 1; }

JSON="$BUILD/bench/bench_salary.json"
VZ_SALARY_BENCH_DIR="$DATA" "$BENCH" --benchmark_repetitions=$RUNS --benchmark_out="$JSON" \
  --benchmark_out_format=json >/dev/null 2>&1
cmp -s "$DATA/out-file.txt" "$DATA/salary.txt" || { echo "our salary file differs"; exit 1; }

# Peak resident memory in KiB of the benchmark program running only the benchmarks named.
peak_kib() {
  local out
  out=$(mktemp)
  VZ_SALARY_BENCH_DIR="$DATA" /usr/bin/time -f '%M' -o "$out" "$BENCH" \
    --benchmark_filter="$1" >/dev/null 2>&1
  cat "$out"
  rm -f "$out"
}
BASE_KIB=$(peak_kib '^$')
XLSX_KIB=$(peak_kib '^BM_ImportXlsx(/|$)')
XLS_KIB=$(peak_kib '^BM_ImportXls(/|$)')

/usr/bin/python3 - "$JSON" "$OPENPYXL_MS" "$XLRD_MS" "$AWK_MS" "$BASE_KIB" "$XLSX_KIB" \
  "$XLS_KIB" <<'PY'
import json, sys

data = json.load(open(sys.argv[1]))
openpyxl_ms, xlrd_ms, awk_ms = map(float, sys.argv[2:5])
base_kib, xlsx_kib, xls_kib = map(float, sys.argv[5:8])
unit = {"ns": 1e-6, "us": 1e-3, "ms": 1.0, "s": 1e3}
ours = {}
kept = {}
for b in data["benchmarks"]:
    if b.get("run_type") == "iteration":
        name = b["name"].split("/")[0]
        ms = b["real_time"] * unit[b["time_unit"]]
        ours[name] = min(ours.get(name, ms), ms)
        if "kept_bytes" in b:
            kept[name] = b["kept_bytes"]
failed = False

def line(what, mine, theirs, other, target=None):
    global failed
    ratio = theirs / mine
    verdict = ""
    if target is not None:
        ok = ratio >= target
        failed |= not ok
        verdict = "  (target >= %gx) %s" % (target, "PASS" if ok else "FAIL")
    print("%-46s ours %8.1f ms  %-9s %8.1f ms  ratio %6.1fx%s"
          % (what, mine, other, theirs, ratio, verdict))

line("import 20,000 x 8 .xlsx", ours["BM_ImportXlsx"], openpyxl_ms, "openpyxl", 10)
line("import 20,000 x 8 .xls", ours["BM_ImportXls"], xlrd_ms, "xlrd", 10)
line("  reading it alone (no conversion to lines)", ours["BM_ReadXlsAlone"], xlrd_ms, "xlrd")
line("check + build + write 100,000 rows", ours["BM_CheckBuildWrite"], awk_ms, "awk")
line("read + load + check + build + write 100,000", ours["BM_FileToFile"], awk_ms, "awk")
for what, name, kib in (("import .xlsx", "BM_ImportXlsx", xlsx_kib),
                        ("import .xls", "BM_ImportXls", xls_kib)):
    peak_mb = max(kib - base_kib, 0) / 1024
    kept_mb = kept[name] / 2**20
    print("%-46s peak %7.1f MB  for %6.1f MB of kept text  (%.1fx)"
          % ("memory: " + what, peak_mb, kept_mb, peak_mb / kept_mb))
sys.exit(1 if failed else 0)
PY
