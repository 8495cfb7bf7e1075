# Sourced by the bench/run_*.sh scripts: timing of shell commands.
# best_ms COMMAND: the best wall time of $RUNS runs of a shell command, in milliseconds.
best_ms() {
  local times=() start end
  for _ in $(seq "$RUNS"); do
    start=$EPOCHREALTIME
    eval "$1" >/dev/null
    end=$EPOCHREALTIME
    times+=("$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f", (b - a) * 1000 }')")
  done
  printf '%s\n' "${times[@]}" | sort -g | head -1
}

# wall_ms COMMAND: the wall time of one run of a shell command, in milliseconds.
wall_ms() {
  local start end
  start=$EPOCHREALTIME
  eval "$1" >/dev/null
  end=$EPOCHREALTIME
  awk -v a="$start" -v b="$end" 'BEGIN { printf "%.3f\n", (b - a) * 1000 }'
}

# paired_ms PAIRS OURS THEIRS: runs two shell commands PAIRS times each as whole processes, in
# pairs whose order alternates (ours first, then theirs first, ...), so a machine shared with
# other work loads both sides alike. Prints three numbers: the median wall time of ours and of
# theirs in milliseconds, and the median of the pairs' ratios theirs/ours.
paired_ms() {
  local pairs=$1 ours=$2 theirs=$3 a b i
  local -a as=() bs=() ratios=()
  for ((i = 0; i < pairs; i++)); do
    if ((i % 2 == 0)); then
      a=$(wall_ms "$ours")
      b=$(wall_ms "$theirs")
    else
      b=$(wall_ms "$theirs")
      a=$(wall_ms "$ours")
    fi
    as+=("$a")
    bs+=("$b")
    ratios+=("$(awk -v a="$a" -v b="$b" 'BEGIN { printf "%.4f\n", b / a }')")
  done
  printf '%s %s %s\n' "$(median "${as[@]}")" "$(median "${bs[@]}")" "$(median "${ratios[@]}")"
}

# median NUMBERS...: the middle one (the mean of the middle two for an even count).
median() {
  printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 } END {
    if (NR % 2) print v[(NR + 1) / 2]; else printf "%.4f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}
