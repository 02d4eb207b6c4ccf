#!/bin/sh
# Speed of "Compare as text" on page-cached text files, side by side with the tools a user would
# otherwise reach for, in one run. Not a test: it prints figures and ratios.
#
#   bench/compare/compare_bench.sh [BUILD_DIR] [DATA_DIR] [BYTES]
#
# BUILD_DIR holds bin/compare_bench_driver and bin/libpersianfields.so (a Release build with
# -DPF_BUILD_BENCH=ON; default build/linux-release). DATA_DIR (default BUILD_DIR/compare-bench-data)
# receives three files of about BYTES each (default 1 GiB): an LF text with lines of 20 to 120
# bytes, a copy of it, and its CR LF version. They are kept for the next run; delete them after.
#
# Identical files:  ours against `cmp -s` (4 KiB reads) and against a bare loop of 32768-byte
#                   read()s and memcmp (the limit for our reads).
# LF against CR LF: ours against `diff -q --strip-trailing-cr`, and against the careful pass
#                   walked one byte at a time.
# Speeds are bytes of the first file per second; each figure is the best of REPEAT runs (default 3).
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

# best_seconds EXPECTED_OUTPUT_OR_STATUS CMD...: the best wall time of $repeat runs; the command's
# printed result (or exit status, for cmp and diff) must be the expected one every time.
best_seconds() {
  expected=$1
  shift
  best=
  i=0
  while [ $i -lt "$repeat" ]; do
    start=$(now_ns)
    set +e
    out=$("$@" 2>&1)
    status=$?
    set -e
    end=$(now_ns)
    got=${out:-$status}
    [ "$got" = "$expected" ] || { echo "unexpected answer '$got' (want '$expected') from: $*" >&2; exit 1; }
    t=$((end - start))
    if [ -z "$best" ] || [ "$t" -lt "$best" ]; then best=$t; fi
    i=$((i + 1))
  done
  echo "$best"
}

gbps() { awk -v b="$size" -v ns="$1" 'BEGIN { printf "%.2f", b / ns }'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.2f", a / b }'; }

echo "files: $size bytes of LF text ($(stat -c %s "$crlf") as CR LF), best of $repeat, $(nproc) cores, $(date -u '+%Y-%m-%d %H:%M UTC')"

ours_same=$(best_seconds 1 "$driver" plugin "$lf" "$copy")
bare_same=$(best_seconds 1 "$driver" bare "$lf" "$copy")
cmp_same=$(best_seconds 0 cmp -s "$lf" "$copy")
ours_ends=$(best_seconds 100 "$driver" plugin "$lf" "$crlf")
ours_ends_swapped=$(best_seconds 100 "$driver" plugin "$crlf" "$lf")
walk_ends=$(best_seconds 100 "$driver" bytewalk "$lf" "$crlf")
diff_ends=$(best_seconds 0 diff -q --strip-trailing-cr "$lf" "$crlf")

printf '\n%-44s %8s %8s\n' "identical files" "GB/s" "seconds"
printf '%-44s %8s %8.3f\n' "ours (ContentCompareFilesW, dlopen)" "$(gbps "$ours_same")" "$(ratio "$ours_same" 1e9)"
printf '%-44s %8s %8.3f\n' "bare 32768-byte read() + memcmp loop" "$(gbps "$bare_same")" "$(ratio "$bare_same" 1e9)"
printf '%-44s %8s %8.3f\n' "cmp -s" "$(gbps "$cmp_same")" "$(ratio "$cmp_same" 1e9)"
printf '%-44s %8s %8s\n' "LF against CR LF" "GB/s" "seconds"
printf '%-44s %8s %8.3f\n' "ours (first file LF)" "$(gbps "$ours_ends")" "$(ratio "$ours_ends" 1e9)"
printf '%-44s %8s %8.3f\n' "ours (first file CR LF; bytes of the LF file)" "$(gbps "$ours_ends_swapped")" "$(ratio "$ours_ends_swapped" 1e9)"
printf '%-44s %8s %8.3f\n' "careful pass walked byte by byte" "$(gbps "$walk_ends")" "$(ratio "$walk_ends" 1e9)"
printf '%-44s %8s %8.3f\n' "diff -q --strip-trailing-cr" "$(gbps "$diff_ends")" "$(ratio "$diff_ends" 1e9)"

echo
echo "identical:   ours / bare loop speed = $(ratio "$bare_same" "$ours_same")   (goal >= 0.95)"
echo "identical:   ours / cmp -s speed    = $(ratio "$cmp_same" "$ours_same")"
echo "line ends:   ours / ours identical  = $(ratio "$ours_same" "$ours_ends")   (goal >= 0.50)"
echo "line ends:   ours / diff speed      = $(ratio "$diff_ends" "$ours_ends")   (goal >= 15)"
echo "line ends:   ours / byte walk speed = $(ratio "$walk_ends" "$ours_ends")"
