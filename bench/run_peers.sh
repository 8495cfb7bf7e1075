#!/bin/bash
# The program as a user meets it: whole processes, started from the shell, side by side with the
# tools a user would otherwise pick for the same work on the same files.
#   - `salary check` of a 20,000 x 8 .xlsx against SheetJS (npm `xlsx` under node: readFile
#     dense and sheet_to_json) and gnumeric's ssconvert to CSV: ours at least 10x and 5x faster,
#     for two kinds of .xlsx: openpyxl's (inline strings) and one written the way spreadsheet
#     programs write it (shared strings and styles; converted by SheetJS, or by ssconvert);
#   - `salary check` of the same rows as .xls against catdoc's xls2csv: at least 3x faster;
#   - `branch search 工商+朝阳` over 150,000 branches against `grep -F | grep -F` on
#     BankCode.ini: at least as fast;
#   - the GUI's start-up to the first paint of its main window with the 150,000-branch file, as
#     VZ_STARTUP_TIMING reports it (measured and reported, no target).
# Each comparison is the median of paired runs whose order alternates; the ratio is the median of
# the pairs' ratios. The other tools are installed when missing (node's `xlsx` into a scratch
# folder of the build, Debian's catdoc and gnumeric with apt-get when run as root) or skipped.
#
# Usage: bench/run_peers.sh [BUILD_DIR]      (default: build)
# Prints each figure with its target and PASS/FAIL; exits 1 when a target is missed.
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=$(realpath -m "${1:-$ROOT/build}")
SALARY="$BUILD/bench/salary-data"
REFDATA="$BUILD/bench/refdata-150000"
PEERS="$BUILD/peers"
SHEETJS_VERSION=0.18.5
PAIRS_SLOW=${VZ_PEERS_PAIRS_SLOW:-7}  # the comparisons whose other tool takes about a second
PAIRS_FAST=${VZ_PEERS_PAIRS_FAST:-31}
source "$ROOT/bench/best_ms.sh"

say() { printf '%s\n' "$*" >&2; }

# ------------------------------------------------------------------ inputs and our executables
if [ ! -f "$SALARY/salary-awk.txt" ]; then
  say "Generating the salary workbooks and files into $SALARY"
  /usr/bin/python3 "$ROOT/bench/gen_salary_bench.py" "$SALARY"
fi
if [ ! -f "$REFDATA/BankCode.ini" ]; then
  say "Generating 150,000 branches into $REFDATA"
  /usr/bin/python3 "$ROOT/scripts/gen_refdata.py" "$REFDATA" --branches 150000 >/dev/null
fi
if [ ! -f "$BUILD/build.ninja" ] && [ ! -f "$BUILD/Makefile" ]; then
  cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
TARGETS=(vavodozidirarer-cli)
if grep -q 'vavodozidirarer:' "$BUILD/build.ninja" 2>/dev/null || [ -f "$BUILD/Makefile" ]; then
  TARGETS+=(vavodozidirarer)
fi
cmake --build "$BUILD" --target "${TARGETS[@]}" -j2 >/dev/null
CLI="$BUILD/bin/vavodozidirarer-cli"
GUI="$BUILD/bin/vavodozidirarer"

# The salary file's eight columns, as the workbooks hold them.
CLI_DATA="$SALARY/cli-data"
mkdir -p "$CLI_DATA"
printf 'DataVersion=1.0.1.6\r\nFields=%s\r\n' \
  'Account,N,账号|Name,C,姓名|Money,M,金额|IdNo,C,身份证号|Phone,N,电话|Branch,C,支行|Remark,C,备注|Date,C,日期' |
  iconv -f UTF-8 -t GBK >"$CLI_DATA/Config.ini"

# ------------------------------------------------------------------ the other tools
apt_install() {  # PACKAGE: installs a Debian package when run as root; false otherwise
  [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null || return 1
  say "Installing Debian's $1"
  DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "$1" >/dev/null 2>&1 ||
    { apt-get update >/dev/null 2>&1 &&
      DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "$1" >/dev/null 2>&1; }
}
command -v xls2csv >/dev/null || apt_install catdoc || true
command -v ssconvert >/dev/null || apt_install gnumeric || true
HAVE_XLS2CSV=$(command -v xls2csv >/dev/null && echo 1 || echo 0)
HAVE_SSCONVERT=$(command -v ssconvert >/dev/null && echo 1 || echo 0)

HAVE_SHEETJS=0
SHEETJS="$PEERS/sheetjs"
if command -v node >/dev/null && command -v npm >/dev/null; then
  if [ ! -f "$SHEETJS/node_modules/xlsx/package.json" ]; then
    say "Installing npm's xlsx $SHEETJS_VERSION into $SHEETJS"
    mkdir -p "$SHEETJS"
    [ -f "$SHEETJS/package.json" ] || echo '{ "private": true }' >"$SHEETJS/package.json"
    (cd "$SHEETJS" && npm install --no-audit --no-fund --silent "xlsx@$SHEETJS_VERSION" >/dev/null 2>&1) ||
      say "npm install xlsx failed: SheetJS is skipped"
  fi
  if [ -f "$SHEETJS/node_modules/xlsx/package.json" ]; then
    HAVE_SHEETJS=1
    # Reads the first sheet's rows as a user's script would, and adds up the amounts.
    cat >"$SHEETJS/read_rows.js" <<'JS'
const XLSX = require("xlsx");
const book = XLSX.readFile(process.argv[2], { dense: true });
const rows = XLSX.utils.sheet_to_json(book.Sheets[book.SheetNames[0]], { header: 1, raw: true });
let total = 0;
for (const row of rows) total += Number(row[2]) || 0;
console.log(rows.length, total.toFixed(2));
JS
    cat >"$SHEETJS/write_sst.js" <<'JS'
// Rewrites a workbook as spreadsheet programs write it: every text in the shared strings.
const XLSX = require("xlsx");
const book = XLSX.readFile(process.argv[2], { dense: true });
XLSX.writeFile(book, process.argv[3], { bookSST: true, compression: true });
JS
  fi
else
  say "node or npm missing: SheetJS is skipped"
fi

# The .xlsx written the way spreadsheet programs write it.
SST="$SALARY/salary-sst.xlsx"
if [ ! -f "$SST" ]; then
  if [ "$HAVE_SHEETJS" = 1 ]; then
    node "$SHEETJS/write_sst.js" "$SALARY/salary.xlsx" "$SST"
  elif [ "$HAVE_SSCONVERT" = 1 ]; then
    ssconvert "$SALARY/salary.xlsx" "$SST" >/dev/null 2>&1
  fi
fi

# ------------------------------------------------------------------ comparisons
FAILED=0
report() {  # WHAT OURS_MS OTHER OTHER_MS RATIO [TARGET]
  local verdict=""
  if [ -n "${6:-}" ]; then
    if awk -v r="$5" -v t="$6" 'BEGIN { exit !(r >= t) }'; then
      verdict="(target >= ${6}x) PASS"
    else
      verdict="(target >= ${6}x) FAIL"
      FAILED=1
    fi
  fi
  printf '%-34s ours %8.1f ms  %-16s %8.1f ms  ratio %5.2fx  %s\n' "$1" "$2" "$3" "$4" "$5" "$verdict"
}
skip() { printf '%-34s skipped: %s\n' "$1" "$2"; }

# Every tool's answer is checked once before it is timed.
expect_rows() {  # WHAT COUNT
  [ "$2" = 20000 ] || { say "$1 read $2 rows, not 20000"; exit 1; }
}
OURS_SUMMARY=$(printf '共 20000 条记录,总金额: 308,168,700.52')

salary_xlsx() {  # FILE LABEL
  local file=$1 label=$2 ours out r
  ours="'$CLI' --data-dir '$CLI_DATA' salary check '$file'"
  out=$(eval "$ours")
  [ "$out" = "$OURS_SUMMARY" ] || { say "ours read $file as: $out"; exit 1; }
  if [ "$HAVE_SHEETJS" = 1 ]; then
    local sheetjs="node '$SHEETJS/read_rows.js' '$file'"
    expect_rows "SheetJS ($file)" "$(eval "$sheetjs" | cut -d' ' -f1)"
    read -r a b r <<<"$(paired_ms "$PAIRS_SLOW" "$ours" "$sheetjs")"
    report "salary check $label" "$a" "SheetJS" "$b" "$r" 10
  else
    skip "salary check $label vs SheetJS" "node or the npm package xlsx missing"
  fi
  if [ "$HAVE_SSCONVERT" = 1 ]; then
    local csv="$PEERS/ssconvert.csv"
    local ssconvert="ssconvert --export-type=Gnumeric_stf:stf_csv '$file' '$csv' 2>/dev/null"
    eval "$ssconvert"
    expect_rows "ssconvert ($file)" "$(wc -l <"$csv")"
    read -r a b r <<<"$(paired_ms "$PAIRS_SLOW" "$ours" "$ssconvert")"
    report "salary check $label" "$a" "ssconvert" "$b" "$r" 5
  else
    skip "salary check $label vs ssconvert" "gnumeric missing"
  fi
}

mkdir -p "$PEERS"
say "Timing (load now: $(cut -d' ' -f1-3 /proc/loadavg)); every figure is a median of paired runs"
salary_xlsx "$SALARY/salary.xlsx" ".xlsx (openpyxl)"
if [ -f "$SST" ]; then
  salary_xlsx "$SST" ".xlsx (shared strings)"
else
  skip "salary check .xlsx (shared strings)" "neither SheetJS nor ssconvert could write it"
fi

XLS="$SALARY/salary.xls"
OURS_XLS="'$CLI' --data-dir '$CLI_DATA' salary check '$XLS'"
[ "$(eval "$OURS_XLS")" = "$OURS_SUMMARY" ] || { say "ours read $XLS wrongly"; exit 1; }
if [ "$HAVE_XLS2CSV" = 1 ]; then
  XLS2CSV="xls2csv -d utf-8 '$XLS'"
  expect_rows "xls2csv" "$(eval "$XLS2CSV" | wc -l)"
  read -r a b r <<<"$(paired_ms "$PAIRS_FAST" "$OURS_XLS" "$XLS2CSV")"
  report "salary check .xls" "$a" "xls2csv" "$b" "$r" 3
else
  skip "salary check .xls vs xls2csv" "catdoc missing"
fi

K1=$(printf '工商' | iconv -f UTF-8 -t GBK)
K2=$(printf '朝阳' | iconv -f UTF-8 -t GBK)
OURS_SEARCH="'$CLI' --data-dir '$REFDATA' branch search '工商+朝阳'"
GREP_SEARCH="LC_ALL=C grep -F -- '$K1' '$REFDATA/BankCode.ini' | LC_ALL=C grep -F -- '$K2'"
read -r a b r <<<"$(paired_ms "$PAIRS_FAST" "$OURS_SEARCH" "$GREP_SEARCH")"
report "branch search 工商+朝阳 (150,000)" "$a" "grep -F | grep -F" "$b" "$r" 1
printf '%-34s ours %d branches, grep %d lines\n' "  found" \
  "$(eval "$OURS_SEARCH" | wc -l)" "$(eval "$GREP_SEARCH" | wc -l)"

# ------------------------------------------------------------------ the GUI's start-up
# The program reads its data from its own directory: a copy of it beside the 150,000 branches.
gui_startup() {  # DIR LABEL: the medians of five start-ups, phase by phase
  local dir=$1 label=$2 i line
  local -a runs=()
  for i in 1 2 3 4 5; do
    line=$(cd "$dir" && VZ_STARTUP_TIMING=$EPOCHREALTIME QT_QPA_PLATFORM=offscreen \
      "$dir/vavodozidirarer" 2>/dev/null | grep '^startup timing')
    runs+=("$line")
  done
  printf '%s\n' "${runs[@]}" | /usr/bin/python3 -c '
import statistics, sys
runs = [dict(f.split("=") for f in line.split(":", 1)[1].split()) for line in sys.stdin if "=" in line]
if not runs:
    sys.exit("the GUI printed no start-up timing")
phases = " ".join("%s %.1f" % (k, statistics.median(float(r[k]) for r in runs)) for k in runs[0])
print("%-34s %s ms" % ("GUI start-up " + sys.argv[1], phases))' "$label"
}
if [ -x "$GUI" ]; then
  for set in shipped 150000; do
    dir="$PEERS/gui-$set"
    mkdir -p "$dir"
    cp -f "$BUILD"/bin/*.ini "$BUILD"/bin/*.txt "$dir"/ 2>/dev/null || true
    [ "$set" = 150000 ] && cp -f "$REFDATA"/*.ini "$dir"/
    ln -f "$GUI" "$dir/vavodozidirarer" 2>/dev/null || cp -f "$GUI" "$dir/vavodozidirarer"
  done
  gui_startup "$PEERS/gui-shipped" "(shipped data)"
  gui_startup "$PEERS/gui-150000" "(150,000 branches)"
  echo "  (ms since launch: main entered, QApplication made, windows made and data loaded," \
    "first paint of the main window)"
else
  skip "GUI start-up" "the GUI is not built"
fi
exit "$FAILED"
