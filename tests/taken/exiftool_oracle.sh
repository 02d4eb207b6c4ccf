#!/usr/bin/env bash
# The date taken against an independent reader, Debian's exiftool:
#   1. every hand-built photo (write_photo_fixtures): exiftool must read back the texts the
#      fixture holds, and the reader must give the fixture's answer; where the texts are a valid
#      date (and offset) the two agree, where they are not (all-zero, blank, 31 June, a leap
#      second, an offset beyond 14:00) exiftool shows the text and the reader refuses it by rule;
#   2. one photo of each format without a date: exiftool writes DateTimeOriginal (and, in the
#      second pass, OffsetTimeOriginal) into it, then exiftool and the reader must both read it.
# A format exiftool cannot write is said so, and is not a failure of the reader.
#
#   exiftool_oracle.sh WRITE_PHOTO_FIXTURES READ_TAKEN WORK_FOLDER
#
# Exit status 0 when all agree, 1 on a disagreement, 77 (skipped) when exiftool is missing.
set -euo pipefail

writer=$(realpath "$1") reader=$(realpath "$2") work=$3
if ! command -v exiftool >/dev/null 2>&1; then
  echo "skipped: exiftool is not installed (Debian's libimage-exiftool-perl, which tools/build installs)"
  exit 77
fi
echo "exiftool $(exiftool -ver)"
rm -rf "$work"
mkdir -p "$work"
"$writer" "$work"
cd "$work"
failures=0

# FILE<TAB>DATE<TAB>OFFSET of each file as exiftool reads it and as the reader does, "-" for none,
# trailing blanks dropped, into the arrays theirs and ours. One exiftool for all the files: its
# start costs more than its reads.
declare -A theirs ours
read_all() {
  local path date offset
  while IFS=$'\t' read -r path date offset; do
    theirs[$path]="$(trimmed "$date")"$'\t'"$(trimmed "$offset")"
  done < <(exiftool -m -q -T -Directory -FileName -DateTimeOriginal -OffsetTimeOriginal -n "$@" |
           sed -E 's|^([^\t]*)\t|\1/|')
  while IFS=$'\t' read -r path date offset; do
    ours[$path]="$date"$'\t'"$offset"
  done < <("$reader" "$@")
}
trimmed() { printf '%s' "$1" | sed -E 's/ +$//'; }

echo "1. hand-built photos (exiftool reads, the reader reads)"
read_all hand/*
while IFS=$'\t' read -r name want_date want_offset written_date written_offset; do
  expected="$want_date"$'\t'"$want_offset"
  written="$(trimmed "$written_date")"$'\t'"$(trimmed "$written_offset")"
  if [ "${theirs[$name]-}" != "$written" ]; then
    echo "  FAIL $name: exiftool reads [${theirs[$name]-}], the fixture holds [$written]"
    failures=$((failures + 1))
  elif [ "${ours[$name]-}" != "$expected" ]; then
    echo "  FAIL $name: the reader gives [${ours[$name]-}], expected [$expected]"
    failures=$((failures + 1))
  elif [ "${ours[$name]}" = "${theirs[$name]}" ]; then
    echo "  agree   $name: ${expected//$'\t'/ }"
  else
    echo "  by rule $name: exiftool [${theirs[$name]//$'\t'/ }], the reader [${ours[$name]//$'\t'/ }]"
  fi
done <manifest.tsv

echo "2. exiftool writes the date into one photo of each format"
pass=0
for dated in "2021:07:01 10:00:00|" "2024:02:29 23:59:59|-03:30"; do
  pass=$((pass + 1))
  date=${dated%|*} offset=${dated#*|}
  arguments=("-DateTimeOriginal=$date")
  [ -n "$offset" ] && arguments+=("-OffsetTimeOriginal=$offset")
  mkdir -p "written$pass"
  cp undated/* "written$pass/"
  errors=$(exiftool -q -overwrite_original "${arguments[@]}" "written$pass"/* 2>&1) || true
  read_all "written$pass"/*
  want="$date"$'\t'"${offset:--}"
  for file in "written$pass"/*; do
    if grep -qF -- " - $file" <<<"$errors"; then
      echo "  exiftool cannot write $file: $(grep -F -- " - $file" <<<"$errors" | head -n 1)"
    elif [ "${theirs[$file]-}" = "$want" ] && [ "${ours[$file]-}" = "$want" ]; then
      echo "  agree   $file: ${want//$'\t'/ }"
    else
      echo "  FAIL $file: wrote [$want], exiftool reads [${theirs[$file]-}], the reader [${ours[$file]-}]"
      failures=$((failures + 1))
    fi
  done
done

if [ "$failures" -ne 0 ]; then
  echo "$failures disagreements"
  exit 1
fi
echo "exiftool and the reader agree"
