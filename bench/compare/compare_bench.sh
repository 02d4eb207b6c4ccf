#!/usr/bin/env bash
# Speed of "Compare as text" on page-cached text files, side by side with the tools a user would
# otherwise reach for, in one run. Not a test: it prints figures and ratios.
#
#   bench/compare/compare_bench.sh [BUILD_DIR] [DATA_DIR] [BYTES]
#   ROUNDS=11 bench/compare/compare_bench.sh [BUILD_DIR] [DATA_DIR] [BYTES]   (interleaved rounds)
#
# BUILD_DIR holds bin/compare_bench_driver and bin/libpersianfields.so (a Release build with
# -DPF_BUILD_BENCH=ON; default build/linux-release). DATA_DIR (default BUILD_DIR/compare-bench-data)
# receives three files of about BYTES each (default 1 GiB): an LF text with lines of 20 to 120
# bytes, a copy of it, and its CR LF version. They are kept for the next run; delete them after.
#
# Identical files:  ours against `cmp -s` (4 KiB reads) and against bare loops of read()s and
#                   memcmp, with 32768-byte and with 131072-byte reads (the latter the limit for
#                   our reads).
# LF against CR LF: ours against the same bare 131072-byte loop over the identical files (the
#                   floor for any comparison that reads both files), `diff -q --strip-trailing-cr`,
#                   the careful pass walked one byte at a time, and the comparison with each form
#                   of its careful pass forced (portable, and the fastest this processor runs).
#                   Where the processor has no faster form both rows run the portable one.
# Speeds are bytes of the LF file per second, by wall time and by CPU time (user + system, from
# `perf stat` where it works); each figure is the best of REPEAT runs (default 3).
#
# One run (AMD EPYC with AVX2 and AVX-512, 2 virtual cores shared with other work, Linux,
# page-cached files of 256 MiB, Release build, 2026-12-13; REPEAT=5; BYTES=268435456):
#
#   identical files                                GB/s wall  GB/s CPU    s wall
#   ours (ContentCompareFilesW through dlopen)          2.18      3.01      0.12
#   bare 32768-byte read() + memcmp loop                1.94      2.55      0.14
#   bare 131072-byte read() + memcmp loop               2.23      3.08      0.12
#   cmp -s                                              0.95      1.08      0.28
#   LF against CR LF                               GB/s wall  GB/s CPU    s wall
#   ours                                                1.48      1.85      0.18
#   ours, CR LF file first                              1.48      1.80      0.18
#   careful pass walked byte by byte                    0.38      0.40      0.71
#   ours, portable careful pass (no dlopen)             1.49      1.84      0.18
#   ours, fastest careful pass (no dlopen)              1.55      1.92      0.17
#   diff -q --strip-trailing-cr                         0.11      0.11      2.37
#
#   identical:  ours / 128 KiB loop 0.98 wall, 0.97 CPU   (goal >= 0.9)
#   identical:  ours / 32 KiB loop  1.13 wall, 1.18 CPU
#   identical:  ours / cmp -s       2.29 wall, 2.78 CPU
#   line ends:  ours / 128 KiB loop 0.67 wall, 0.60 CPU   (goal >= 0.45)
#   line ends:  ours / identical    0.68 wall, 0.61 CPU   (goal >= 0.5)
#   line ends:  fastest / portable  1.04 wall, 1.04 CPU
#   line ends:  ours / diff         13.09 wall, 16.07 CPU   (goal >= 15)
#   line ends:  ours / byte walk    3.92 wall, 4.57 CPU
#
# On a loaded machine trust the CPU column: wall times then measure the other work as well.
set -eu

root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build/linux-release}
data=${2:-$build/compare-bench-data}
bytes=${3:-1073741824}
repeat=${REPEAT:-3}
driver=$build/bin/compare_bench_driver

[ -x "$driver" ] || { echo "no $driver: configure with -DPF_BUILD_BENCH=ON and build compare_bench_driver" >&2; exit 2; }
mkdir -p "$data"
lf=$data/text-lf.txt
copy=$data/text-lf-copy.txt
crlf=$data/text-crlf.txt

if [ ! -f "$lf" ] || [ "$(stat -c %s "$lf")" -lt "$bytes" ]; then
  need_kb=$((bytes * 33 / 10 / 1024))
  free_kb=$(df -Pk "$data" | awk 'NR == 2 { print $4 }')
  [ "$free_kb" -gt "$need_kb" ] || { echo "need ${need_kb} KiB in $data, have ${free_kb}" >&2; exit 2; }
  echo "making the files in $data ..."
  "$driver" make-text "$lf" "$bytes" 2026
  cp "$lf" "$copy"
  "$driver" crlf "$lf" "$crlf"
fi
size=$(stat -c %s "$lf")

# Into the page cache, twice over.
for f in "$lf" "$copy" "$crlf" "$lf" "$copy" "$crlf"; do cat "$f" > /dev/null; done

now_ns() { date +%s%N; }

# CPU time (user + system) comes from `perf stat -e task-clock` when it works here: on a machine
# that other work keeps busy, it shows what wall time hides.
cpu_file=$data/.task-clock
if perf stat -x, -e task-clock -o "$cpu_file" true > /dev/null 2>&1; then has_perf=1; else has_perf=0; fi

# The best wall and CPU times of each row, in nanoseconds, by the row's name.
declare -A wall_ns cpu_ns

# measure NAME EXPECTED CMD...: runs CMD $repeat times; the answer it prints (or its exit status,
# for cmp and diff) must be EXPECTED every time. Sets wall_ns[NAME] and cpu_ns[NAME] to the best
# wall and CPU times in nanoseconds (CPU 0 without perf).
measure() {
  name=$1
  expected=$2
  shift 2
  best_wall=
  best_cpu=
  i=0
  while [ $i -lt "$repeat" ]; do
    start=$(now_ns)
    set +e
    if [ $has_perf = 1 ]; then
      out=$(perf stat -x, -e task-clock -o "$cpu_file" -- "$@" 2>&1)
    else
      out=$("$@" 2>&1)
    fi
    status=$?
    set -e
    end=$(now_ns)
    got=${out:-$status}
    [ "$got" = "$expected" ] || { echo "unexpected answer '$got' (want '$expected') from: $*" >&2; exit 1; }
    wall=$((end - start))
    cpu=0
    if [ $has_perf = 1 ]; then
      cpu=$(awk -F, '/task-clock/ { printf "%.0f", $1 * 1000000 }' "$cpu_file")
    fi
    if [ -z "$best_wall" ] || [ "$wall" -lt "$best_wall" ]; then best_wall=$wall; fi
    if [ -z "$best_cpu" ] || [ "$cpu" -lt "$best_cpu" ]; then best_cpu=$cpu; fi
    i=$((i + 1))
  done
  wall_ns[$name]=$best_wall
  cpu_ns[$name]=$best_cpu
}

gbps() { awk -v b="$size" -v ns="$1" 'BEGIN { if (ns > 0) printf "%.2f", b / ns; else printf "-" }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (a > 0 && b > 0) printf "%.2f", a / b; else printf "-" }'; }
row() { printf '%-46s %9s %9s %9s\n' "$1" "$(gbps "$2")" "$(gbps "$3")" "$(ratio "$2" 1e9)"; }

# With ROUNDS set: interleaved rounds instead of the table below. Each round times, once each and
# in an order that turns from round to round, the bare 131072-byte loop over the identical files
# (the floor), ours over the identical files, and ours over LF against CR LF in both orders; it
# prints the round's ratios (floor time / our time, so 1.00 is the floor's speed), and the end
# prints the median of each ratio. Rounds that share the machine's moments share its load, so
# their ratios hold where separate best-of figures drift.
if [ -n "${ROUNDS:-}" ]; then
  [ $has_perf = 1 ] || echo "no perf here: the ratios are of wall time" >&2
  echo "files: $size bytes of LF text ($(stat -c %s "$crlf") as CR LF), $ROUNDS interleaved rounds, $(nproc) cores, $(date -u '+%Y-%m-%d %H:%M UTC')"
  names=(bare128_same ours_same ours_ends ours_swap)
  declare -A ratios
  repeat=1
  r=0
  while [ $r -lt "$ROUNDS" ]; do
    k=0
    while [ $k -lt ${#names[@]} ]; do
      name=${names[$(((k + r) % ${#names[@]}))]}
      case $name in
        bare128_same) measure bare128_same 1 "$driver" bare "$lf" "$copy" 131072 ;;
        ours_same) measure ours_same 1 "$driver" plugin "$lf" "$copy" ;;
        ours_ends) measure ours_ends 100 "$driver" plugin "$lf" "$crlf" ;;
        ours_swap) measure ours_swap 100 "$driver" plugin "$crlf" "$lf" ;;
      esac
      k=$((k + 1))
    done
    if [ $has_perf = 1 ]; then times=cpu_ns; else times=wall_ns; fi
    declare -n t=$times
    line="round $((r + 1)):"
    for name in ours_same ours_ends ours_swap; do
      value=$(ratio "${t[bare128_same]}" "${t[$name]}")
      ratios[$name]="${ratios[$name]:-} $value"
      line="$line $name $value"
    done
    unset -n t
    echo "$line"
    r=$((r + 1))
  done
  median() { printf '%s\n' $1 | sort -g | awk '{ v[NR] = $1 } END { if (NR % 2) print v[(NR + 1) / 2]; else printf "%.2f\n", (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
  unit=CPU
  [ $has_perf = 1 ] || unit=wall
  echo
  echo "median of $ROUNDS rounds, $unit time, ours / 128 KiB read+memcmp loop:"
  echo "  identical files            $(median "${ratios[ours_same]}")   (goal >= 0.95)"
  echo "  LF against CR LF           $(median "${ratios[ours_ends]}")   (goal >= 0.6)"
  echo "  CR LF against LF           $(median "${ratios[ours_swap]}")   (goal >= 0.6)"
  echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
  exit 0
fi

echo "files: $size bytes of LF text ($(stat -c %s "$crlf") as CR LF), best of $repeat, $(nproc) cores, $(date -u '+%Y-%m-%d %H:%M UTC')"

measure ours_same 1 "$driver" plugin "$lf" "$copy"
measure bare_same 1 "$driver" bare "$lf" "$copy" 32768
measure bare128_same 1 "$driver" bare "$lf" "$copy" 131072
measure cmp_same 0 cmp -s "$lf" "$copy"
measure ours_ends 100 "$driver" plugin "$lf" "$crlf"
measure ours_swap 100 "$driver" plugin "$crlf" "$lf"
measure walk_ends 100 "$driver" bytewalk "$lf" "$crlf"
measure portable_ends 100 "$driver" walk portable "$lf" "$crlf"
measure fastest_ends 100 "$driver" walk fastest "$lf" "$crlf"
measure diff_ends 0 diff -q --strip-trailing-cr "$lf" "$crlf"

printf '\n%-46s %9s %9s %9s\n' "identical files" "GB/s wall" "GB/s CPU" "s wall"
row "ours (ContentCompareFilesW through dlopen)" "${wall_ns[ours_same]}" "${cpu_ns[ours_same]}"
row "bare 32768-byte read() + memcmp loop" "${wall_ns[bare_same]}" "${cpu_ns[bare_same]}"
row "bare 131072-byte read() + memcmp loop" "${wall_ns[bare128_same]}" "${cpu_ns[bare128_same]}"
row "cmp -s" "${wall_ns[cmp_same]}" "${cpu_ns[cmp_same]}"
printf '%-46s %9s %9s %9s\n' "LF against CR LF" "GB/s wall" "GB/s CPU" "s wall"
row "ours" "${wall_ns[ours_ends]}" "${cpu_ns[ours_ends]}"
row "ours, CR LF file first" "${wall_ns[ours_swap]}" "${cpu_ns[ours_swap]}"
row "careful pass walked byte by byte" "${wall_ns[walk_ends]}" "${cpu_ns[walk_ends]}"
row "ours, portable careful pass (no dlopen)" "${wall_ns[portable_ends]}" "${cpu_ns[portable_ends]}"
row "ours, fastest careful pass (no dlopen)" "${wall_ns[fastest_ends]}" "${cpu_ns[fastest_ends]}"
row "diff -q --strip-trailing-cr" "${wall_ns[diff_ends]}" "${cpu_ns[diff_ends]}"

# ratios of speeds (wall, then CPU)
both() { echo "$(ratio "$2" "$1") wall, $(ratio "$4" "$3") CPU"; }
echo
echo "identical:  ours / 128 KiB loop $(both "${wall_ns[ours_same]}" "${wall_ns[bare128_same]}" "${cpu_ns[ours_same]}" "${cpu_ns[bare128_same]}")   (goal >= 0.9)"
echo "identical:  ours / 32 KiB loop  $(both "${wall_ns[ours_same]}" "${wall_ns[bare_same]}" "${cpu_ns[ours_same]}" "${cpu_ns[bare_same]}")"
echo "identical:  ours / cmp -s       $(both "${wall_ns[ours_same]}" "${wall_ns[cmp_same]}" "${cpu_ns[ours_same]}" "${cpu_ns[cmp_same]}")"
echo "line ends:  ours / 128 KiB loop $(both "${wall_ns[ours_ends]}" "${wall_ns[bare128_same]}" "${cpu_ns[ours_ends]}" "${cpu_ns[bare128_same]}")   (goal >= 0.45)"
echo "line ends:  ours / identical    $(both "${wall_ns[ours_ends]}" "${wall_ns[ours_same]}" "${cpu_ns[ours_ends]}" "${cpu_ns[ours_same]}")   (goal >= 0.5)"
echo "line ends:  fastest / portable  $(both "${wall_ns[fastest_ends]}" "${wall_ns[portable_ends]}" "${cpu_ns[fastest_ends]}" "${cpu_ns[portable_ends]}")"
echo "line ends:  ours / diff         $(both "${wall_ns[ours_ends]}" "${wall_ns[diff_ends]}" "${cpu_ns[ours_ends]}" "${cpu_ns[diff_ends]}")   (goal >= 15)"
echo "line ends:  ours / byte walk    $(both "${wall_ns[ours_ends]}" "${wall_ns[walk_ends]}" "${cpu_ns[ours_ends]}" "${cpu_ns[walk_ends]}")"
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
