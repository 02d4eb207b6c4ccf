#!/usr/bin/env bash
# The first read of a photo's date taken, as the kernel sees it: a JPEG of 1 MiB read through the
# desktop library under strace. The photo's first read is at most 4 KiB at offset 0, the date
# comes with it (one read of the photo in all), and nothing else of it is read.
#
#   first_read_strace.sh WRITE_PHOTO_FIXTURES TAKEN_OF_FILE WORK_FOLDER
#
# Exit status 0 when it holds, 1 when not, 77 (skipped) when strace is missing or may not trace.
set -euo pipefail

writer=$(realpath "$1") driver=$(realpath "$2") work=$3
if ! command -v strace >/dev/null 2>&1; then
  echo "skipped: strace is not installed (tools/build installs it)"
  exit 77
fi
rm -rf "$work"
mkdir -p "$work"
work=$(realpath "$work")
"$writer" "$work/fixtures" >/dev/null
photo="$work/photo.jpg"
cp "$work/fixtures/hand/jpeg.jpg" "$photo"
head -c 1048576 /dev/zero >>"$photo"  # more image after the end: the file is 1 MiB

if ! strace -f -y -e trace=read,pread64,preadv,preadv2,readv -o "$work/trace" "$driver" "$photo" >"$work/out" 2>"$work/err"; then
  if grep -qiE "not permitted|ptrace" "$work/err"; then
    echo "skipped: this machine refuses strace ptrace: $(head -n 1 "$work/err")"
    exit 77
  fi
  cat "$work/err"
  exit 1
fi
echo "answer: $(cat "$work/out")"
grep -qP '\t0\t1400/04/10 10:00:00$' "$work/out" || { echo "FAIL: no date taken"; exit 1; }

# The reads of the photo's descriptor (strace -y names its path), in order: SIZE OFFSET RESULT.
reads=$(grep -F "<$photo>" "$work/trace" |
        sed -nE 's/^[0-9]+ +pread64\([0-9]+<[^>]*>, .*, ([0-9]+), ([0-9]+)\) += (-?[0-9]+).*/\1 \2 \3/p;
                 s/^[0-9]+ +read\([0-9]+<[^>]*>, .*, ([0-9]+)\) += (-?[0-9]+).*/\1 ? \2/p')
echo "reads of the photo (size offset result):"
echo "$reads" | sed 's/^/  /'
count=$(grep -cF "<$photo>" "$work/trace" || true)
first=$(echo "$reads" | head -n 1)
read -r size offset _ <<<"$first"
if [ -z "$first" ] || [ "$size" -gt 4096 ] || [ "$offset" != 0 ]; then
  echo "FAIL: the first read is [$first], not at most 4096 bytes at 0"
  exit 1
fi
if [ "$count" -ne 1 ]; then
  echo "FAIL: $count reads of the photo; its date lies in its first 4 KiB"
  exit 1
fi
echo "ok: one read of $size bytes at 0"
