#!/bin/bash
# organize --apply of N page-cached photos on one file system, side by side with exiftool's
# '-Directory<DateTimeOriginal' -d %Y/%m on an identical copy (goal: pfhost at least 10x faster);
# and find --taken over the same photos against a bare read of their first 4 KiB (goal: at most
# 2x). Prints each time as it measures it, then the ratios.
#   bench/organize_bench.sh PFHOST [N]   (N defaults to 10000; needs exiftool, ImageMagick's convert,
#                                          python3 and bc)
set -eu
pfhost=$1
n=${2:-10000}
work=$(mktemp -d "${TMPDIR:-/tmp}/pforganize.XXXXXX")
trap 'rm -rf "$work"' EXIT
# N small JPEGs with a DateTimeOriginal each (exiftool writes one, the copies differ in a tail).
convert -size 8x8 xc:gray "$work/seed.jpg"
exiftool -q -overwrite_original '-DateTimeOriginal=2021:07:01 10:00:05' "$work/seed.jpg"
python3 - "$work/seed.jpg" "$work/a" "$n" <<'PY'
import os, sys
seed, folder, n = open(sys.argv[1], "rb").read(), sys.argv[2], int(sys.argv[3])
os.makedirs(folder)
for i in range(n):
    # A date taken of its own: the seed's "2021:07:01 10:00:05", another hour each.
    hour = 1625133605 + i * 3600
    import time
    stamp = time.strftime("%Y:%m:%d %H:%M:%S", time.gmtime(hour)).encode()
    with open(os.path.join(folder, "IMG_%05d.jpg" % i), "wb") as f:
        f.write(seed.replace(b"2021:07:01 10:00:05", stamp) + os.urandom(3000))
    t = 1609482600 + i * 3600
    os.utime(os.path.join(folder, "IMG_%05d.jpg" % i), (t, t))
PY
cp -a "$work/a" "$work/b"
cat "$work"/a/* "$work"/b/* > /dev/null  # page-cached
now() { date +%s.%N; }
t0=$(now); "$pfhost" find "$work/a" --taken 1300..1500 > /dev/null 2>&1 || true; t1=$(now)
find_s=$(echo "$t1 - $t0" | bc)
t0=$(now); python3 -c 'import os,sys
for e in os.scandir(sys.argv[1]):
    fd = os.open(e.path, os.O_RDONLY); os.read(fd, 4096); os.close(fd)' "$work/a"; t1=$(now)
read_s=$(echo "$t1 - $t0" | bc)
echo "find --taken over $n photos: ${find_s}s; bare open + read of 4 KiB + close each: ${read_s}s"
t0=$(now); "$pfhost" organize '%Y/%m/%Y-%m-%d_%H%M%S' "$work/a" --into "$work/a" --apply --journal "$work/j" > /dev/null; t1=$(now)
pf_s=$(echo "$t1 - $t0" | bc)
echo "pfhost organize --apply: ${pf_s}s"
t0=$(now); (cd "$work/b" && exiftool -q '-Directory<DateTimeOriginal' -d %Y/%m . > /dev/null); t1=$(now)
ex_s=$(echo "$t1 - $t0" | bc)
echo "exiftool -Directory<DateTimeOriginal: ${ex_s}s"
echo "organize speed-up over exiftool: $(echo "scale=1; $ex_s / $pf_s" | bc)x (goal >= 10)"
echo "find --taken over bare read: $(echo "scale=2; $find_s / $read_s" | bc)x (goal <= 2)"
