# shellcheck shell=dash
# Sourced by the benchmark scripts of field 25:
#
#   best_time REPEAT OUT COMMAND...   prints the best wall time, in seconds, of REPEAT runs of
#                                     COMMAND, its output sent to OUT each time
best_time() {
  local repeat=$1 out=$2 best= run=0 start end took
  shift 2
  while [ $run -lt "$repeat" ]; do
    start=$(date +%s.%N)
    "$@" >"$out"
    end=$(date +%s.%N)
    took=$(echo "$end - $start" | bc -l)
    if [ -z "$best" ] || [ "$(echo "$took < $best" | bc -l)" = 1 ]; then best=$took; fi
    run=$((run + 1))
  done
  echo "$best"
}
