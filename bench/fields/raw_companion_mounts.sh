#!/bin/sh
# The native library on FUSE file systems: `pfhost show` of field 25 ("JPG+RAW present") over a
# folder of 10,000 JPEGs (one in 97 with a .CR2 twin), side by side with the same table of the
# size field, on NTFS through ntfs-3g (FUSE on a block device, watched like a local file system)
# and through bindfs (FUSE over another folder: its kept listings answer for a second at most).
# Not a test: it prints the times and their ratios (goal: within 3x of the size field). Needs root
# to mount; a file system that cannot be mounted is skipped with the reason.
#
#   bench/fields/raw_companion_mounts.sh [BUILD_DIR] [FILES]
#
# BUILD_DIR holds bin/pfhost and bin/libpersianfields.so (default build/linux-release). Each figure
# is the best of REPEAT runs (default 3).
#
# One run (2 virtual cores beside other builds, Release, REPEAT=2, 2026-12-13; before the kept
# listings were watched, ntfs-3g took 61.5 s against 1.9 s, bindfs 22.7 s against 0.37 s for
# 4,000 JPEGs):
#
#   NTFS through ntfs-3g, 10000 JPEGs (1 in 97 with a twin), best of 2, wall seconds
#     show -f "JPG+RAW present"      0.690
#     show -f size                   0.401
#     field 25 / size                 1.72x  (goal <= 3x)
#   bindfs, 10000 JPEGs (1 in 97 with a twin), best of 2, wall seconds
#     show -f "JPG+RAW present"      0.111
#     show -f size                   0.066
#     field 25 / size                 1.68x  (goal <= 3x)
#   the folder behind bindfs, 10000 JPEGs (1 in 97 with a twin), best of 2, wall seconds
#     show -f "JPG+RAW present"      0.100
#     show -f size                   0.063
#     field 25 / size                 1.59x  (goal <= 3x)
set -u

root=$(cd "$(dirname "$0")/../.." && pwd)
. "$root/bench/fields/best_time.sh"
build=${1:-$root/build/linux-release}
files=${2:-10000}
repeat=${REPEAT:-3}
host=$build/bin/pfhost
[ -x "$host" ] || { echo "no $host: build the linux-release preset first" >&2; exit 2; }

work=$(mktemp -d "${TMPDIR:-/tmp}/pfmounts.XXXXXX")
mounted=
cleanup() {
  [ -n "$mounted" ] && { fusermount -u "$mounted" 2>/dev/null || umount "$mounted" 2>/dev/null; }
  rm -rf "$work"
}
trap cleanup EXIT INT TERM

# fill FOLDER: the JPEGs, one in 97 with its twin.
fill() {
  i=0
  while [ $i -lt "$files" ]; do
    name=$1/IMG_$(printf %06d $i)
    : >"$name.JPG"
    [ $((i % 97)) -eq 0 ] && : >"$name.CR2"
    i=$((i + 1))
  done
}

# best FIELD FOLDER: the best wall time, in seconds, of REPEAT runs of the table.
best() { best_time "$repeat" "$work/out.txt" "$host" show -f "$1" "$2"; }

report() {
  raw=$(best 'JPG+RAW present' "$2")
  size=$(best size "$2")
  printf '%s, %d JPEGs (1 in 97 with a twin), best of %d, wall seconds\n' "$1" "$files" "$repeat"
  printf '  show -f "JPG+RAW present"   %8.3f\n' "$raw"
  printf '  show -f size                %8.3f\n' "$size"
  printf '  field 25 / size             %8.2fx  (goal <= 3x)\n' "$(echo "$raw / $size" | bc -l)"
}

mkdir -p "$work/ntfs"
if ! command -v mkntfs >/dev/null || ! command -v ntfs-3g >/dev/null; then
  echo "SKIP ntfs-3g: no mkntfs or ntfs-3g (package ntfs-3g)"
elif truncate -s 256M "$work/ntfs.img" && mkntfs -q -F -Q "$work/ntfs.img" >/dev/null 2>&1 &&
  ntfs-3g "$work/ntfs.img" "$work/ntfs" 2>"$work/err"; then
  mounted=$work/ntfs
  mkdir "$work/ntfs/photos" && fill "$work/ntfs/photos"
  report "NTFS through ntfs-3g" "$work/ntfs/photos"
  fusermount -u "$work/ntfs" 2>/dev/null || umount "$work/ntfs"
  mounted=
else
  echo "SKIP ntfs-3g: $(cat "$work/err")"
fi

mkdir -p "$work/source" "$work/bindfs"
if ! command -v bindfs >/dev/null; then
  echo "SKIP bindfs: no bindfs (package bindfs)"
elif bindfs "$work/source" "$work/bindfs" 2>"$work/err"; then
  mounted=$work/bindfs
  fill "$work/source"
  report "bindfs" "$work/bindfs"
  report "the folder behind bindfs" "$work/source"
else
  echo "SKIP bindfs: $(cat "$work/err")"
fi
