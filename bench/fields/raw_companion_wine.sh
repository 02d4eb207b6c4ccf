#!/bin/sh
# The Windows DLL under Wine: `pfhost.exe show` of field 25 ("JPG+RAW present") over a folder of
# JPEGs without raw twins, side by side with the same table of the size field, in one run; then
# the same over a copy of the folder stamped ahead of the clock (2035-01-01: a camera card, an
# archive extracted with its stamps). Not a test: it prints the times and their ratios (goals:
# field 25 within 1.5x of the size field, and within 3x in the folder stamped ahead).
#
#   bench/fields/raw_companion_wine.sh [BUILD_DIR] [FILES]
#
# BUILD_DIR holds bin/pfhost.exe and bin/persianfields.dll (default build/mingw-release); FILES
# JPEGs (default 2000) go to a fresh folder under $TMPDIR or /tmp, removed at the end. Each figure
# is the best of REPEAT runs (default 3); an empty folder's table gives Wine's start-up time,
# shown apart and taken off both in the second ratio.
#
# One run (2 virtual cores under a load of about 7, Wine 64-bit, Release DLL, 2026-12-13):
#
#   2000 JPEGs without twins, best of 3, wall seconds
#     show -f "JPG+RAW present"      1.226
#     show -f size                   1.034
#     show -f size, empty folder     0.145   (Wine start-up)
#     field 25 / size                 1.19x  (goal <= 1.5x)
#     the same, start-up taken off    1.22x
#
# With the folder stamped ahead (2 virtual cores, load about 3, 2026-12-13, `... build/mingw-release
# 2500`; before, the same table of 2,500 JPEGs took 66.6 s, every call listing the folder):
#
#   2500 JPEGs without twins, best of 3, wall seconds
#     show -f "JPG+RAW present"      0.658
#     show -f size                   0.618
#     field 25 / size                 1.06x  (goal <= 1.5x)
#   2500 JPEGs without twins, the folder stamped 2035-01-01, best of 3, wall seconds
#     show -f "JPG+RAW present"      0.663
#     show -f size                   0.653
#     field 25 / size                 1.02x  (goal <= 3x)
#
# With the kept listings of Windows folders unwatched (answering for a second at most, listed
# again when the folder's last-write time moves, a yes confirmed by lookups), 2026-12-13, 2 virtual
# cores beside other builds, REPEAT=2, 2000 JPEGs: 0.659 s against 0.626 s (1.05x); stamped
# 2035: 0.643 s against 0.605 s (1.06x).
set -eu

root=$(cd "$(dirname "$0")/../.." && pwd)
. "$root/bench/fields/best_time.sh"
build=${1:-$root/build/mingw-release}
files=${2:-2000}
repeat=${REPEAT:-3}
host=$build/bin/pfhost.exe
[ -f "$host" ] || { echo "no $host: build the mingw-release preset first" >&2; exit 2; }
wine=$(command -v wine || echo /usr/lib/wine/wine64)
export WINEDEBUG=-all

work=$(mktemp -d "${TMPDIR:-/tmp}/pfwine.XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir "$work/photos" "$work/empty" "$work/ahead"
i=0
while [ $i -lt "$files" ]; do
  : >"$work/photos/IMG_$(printf %06d $i).JPG"
  : >"$work/ahead/IMG_$(printf %06d $i).JPG"
  i=$((i + 1))
done
touch -d 2035-01-01T00:00:00Z "$work/ahead"
"$wine" "$host" fields >/dev/null  # starts the Wine server once, outside the timings

# best FIELD FOLDER: the best wall time, in seconds, of REPEAT runs of the table.
best() { best_time "$repeat" "$work/out.txt" "$wine" "$host" show -f "$1" "$2"; }

raw=$(best 'JPG+RAW present' "$work/photos")
size=$(best size "$work/photos")
start=$(best size "$work/empty")
printf '%d JPEGs without twins, best of %d, wall seconds\n' "$files" "$repeat"
printf '  show -f "JPG+RAW present"   %8.3f\n' "$raw"
printf '  show -f size                %8.3f\n' "$size"
printf '  show -f size, empty folder  %8.3f   (Wine start-up)\n' "$start"
printf '  field 25 / size             %8.2fx  (goal <= 1.5x)\n' "$(echo "$raw / $size" | bc -l)"
printf '  the same, start-up taken off %7.2fx\n' "$(echo "($raw - $start) / ($size - $start)" | bc -l)"

raw_ahead=$(best 'JPG+RAW present' "$work/ahead")
size_ahead=$(best size "$work/ahead")
printf '%d JPEGs without twins, the folder stamped 2035-01-01, best of %d, wall seconds\n' "$files" "$repeat"
printf '  show -f "JPG+RAW present"   %8.3f\n' "$raw_ahead"
printf '  show -f size                %8.3f\n' "$size_ahead"
printf '  field 25 / size             %8.2fx  (goal <= 3x)\n' "$(echo "$raw_ahead / $size_ahead" | bc -l)"
printf '  the same, start-up taken off %7.2fx\n' "$(echo "($raw_ahead - $start) / ($size_ahead - $start)" | bc -l)"
