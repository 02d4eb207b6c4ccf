#!/usr/bin/env bash
# The photo plug-in against the desktop library on photos that exiftool wrote a date into: one
# photo of each format the reader knows (write_photo_fixtures' undated ones), dated once without
# and once with an offset, plus the hand-built photos. pfhost shows the plug-in's fields 0 to 6 of
# every file (natively with libpersianphotos.so, and with persianphotos.dll under Wine when a
# Windows build's folder is given and holds it), and each table must equal the desktop library's
# answers for the same files, row by row.
#
#   photos_vs_desktop.sh WRITE_PHOTO_FIXTURES DESKTOP_PHOTO_FIELDS NATIVE_BIN WORK [WINDOWS_BIN]
#
# Exit status 0 when all agree, 1 on a difference, 77 (skipped) when exiftool is missing.
set -euo pipefail

writer=$(realpath "$1") desktop=$(realpath "$2") native=$(realpath "$3") work=$4 windows=${5:-}
if ! command -v exiftool >/dev/null 2>&1; then
  echo "skipped: exiftool is not installed (Debian's libimage-exiftool-perl, which tools/build installs)"
  exit 77
fi
rm -rf "$work"
mkdir -p "$work"
"$writer" "$work"
cd "$work"
pass=0
for dated in "2021:07:01 10:00:05|" "2024:03:19 23:59:59|-03:30"; do
  pass=$((pass + 1))
  date=${dated%|*} offset=${dated#*|}
  arguments=("-DateTimeOriginal=$date")
  [ -n "$offset" ] && arguments+=("-OffsetTimeOriginal=$offset")
  mkdir -p "written$pass"
  cp undated/* "written$pass/"
  exiftool -q -q -m -overwrite_original "${arguments[@]}" "written$pass"/* >/dev/null 2>&1 || true
done
files=(written1/* written2/* hand/*)
fields=(-f taken -f takendate -f takentime -f takenyear -f takenmonth -f takenweekday -f takenoffset)
"$desktop" "${files[@]}" >desktop.tsv
dated=$(cut -f 2 desktop.tsv | grep -c '^1' || true)
echo "${#files[@]} files, $dated with a date taken by the desktop library"
[ "$dated" -ge 20 ] || { echo "FAIL: too few dated photos: exiftool wrote none?"; exit 1; }

failures=0
compare() {  # compare NAME TABLE
  if diff -u desktop.tsv "$2" >"$1.diff"; then
    echo "  $1: every field of every file equals the desktop library's"
  else
    echo "  FAIL $1 differs from the desktop library:"
    cat "$1.diff"
    failures=$((failures + 1))
  fi
}
"$native/pfhost" --plugin "$native/libpersianphotos.so" show --tsv --raw-text "${fields[@]}" "${files[@]}" >native.tsv
compare "libpersianphotos.so" native.tsv
if [ -n "$windows" ] && [ -f "$windows/persianphotos.dll" ] && [ -f "$windows/pfhost.exe" ]; then
  WINEDEBUG=-all wine "$windows/pfhost.exe" --plugin "$(WINEDEBUG=-all winepath -w "$windows/persianphotos.dll" 2>/dev/null)" show --tsv --raw-text \
    "${fields[@]}" "${files[@]}" 2>/dev/null | tr -d '\r' >wine.tsv
  compare "persianphotos.dll under Wine" wine.tsv
else
  echo "  persianphotos.dll under Wine: no Windows build named (WINDOWS_BIN), not compared"
fi
[ "$failures" -eq 0 ]
