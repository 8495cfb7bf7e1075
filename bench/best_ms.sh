# Sourced by the bench/run_*.sh scripts.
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
