#!/bin/sh
# Field 25 and the date edits on file systems of their own, mounted here for the test: ext4 made
# with 128-byte inodes (stamps of whole seconds, up to 2038), FAT through fusefat (two seconds),
# an ordinary ext4 (1901 to 2446) and tmpfs (any date, nanoseconds). On each, the field's stale
# sequence (a twin created, renamed and removed right after a call, given the new answer every
# time) and, but on FAT, the edits of dates a file system may not hold: 1850-06-15, Solar Hijri
# 979-10-12 and 2500-01-01 refused with every stamp kept where the file system cannot hold them,
# done where it can; and the edit race (another program appending during each edit, its stamp
# never undone), with the stamps of each file system.
#
#   tests/fields/mounts.sh BIN_DIR [WINDOWS_BIN_DIR]   (CTest's file_system_mounts; needs root)
#
# With pfhost in BIN_DIR, and pfhost.exe and the DLL in WINDOWS_BIN_DIR and Wine at hand, the same
# dates are also set by `pfhost set writedate` through each library: exit status 2 and the stamp
# as it was where the file system cannot hold them, 0 and the date where it can.
#
# A file system that cannot be made or mounted here (no root, no loop devices, no FUSE, a missing
# tool) is skipped with the reason; when none can be, the whole test is skipped (status 77).
set -u

bin=$1
windows=${2:-}
wine=$(command -v wine || echo /usr/lib/wine/wine64)
work=$(mktemp -d "${TMPDIR:-/tmp}/pfmounts.XXXXXX")
mounted=
cleanup() {
  if [ -n "$mounted" ]; then
    fusermount -u "$mounted" 2>/dev/null || umount "$mounted" 2>/dev/null || umount -l "$mounted" 2>/dev/null
  fi
  rm -rf "$work"
}
trap cleanup EXIT INT TERM

ran=0
failed=0

skip() {
  echo "SKIP $1: $2"
}

# check NAME TICK_MS EDITS_EXPECTED: runs the tests in the mounted folder $work/$1.
check() {
  name=$1 tick=$2 edits=$3
  dir=$work/$name
  echo "== $name"
  ran=$((ran + 1))
  if ! TMPDIR=$dir PF_STAMP_TICK_MS=$tick TZ=UTC "$bin/field_values_test" \
      --gtest_filter='Folders/RawCompanionChange.ShowsAtTheNextCall/*:Folders/RawCompanionChange.ShowsAtTheNextCallAfterASettledListing/*' \
      --gtest_brief=1; then
    failed=$((failed + 1))
  fi
  [ "$edits" = none ] && return 0
  out=$(TMPDIR=$dir TZ=UTC "$bin/set_value_test" \
      --gtest_filter='*DatesTheFileSystemCannotHold*:*AnAppendDuringAnEditIsNeverUndone*' 2>&1)
  status=$?
  echo "$out" | grep -E '^  field|^edit race|OK|FAILED'
  [ $status -eq 0 ] || failed=$((failed + 1))
  hosts "$dir" "$edits"
  # What this file system must show: refused (-2) or done (0) for each date.
  for date in 1850-06-15 '979-10-12' 2500-01-01; do
    case $edits in
      refused) want='does not hold it, the edit answers -2' ;;
      done) want='holds it, the edit answers 0' ;;
    esac
    if ! echo "$out" | grep -q "field 4, .*$date: the file system $want"; then
      echo "FAIL $name: $date should show \"$want\""
      failed=$((failed + 1))
    fi
  done
}

# hosts DIR refused|done: the dates set through pfhost and pfhost.exe (where they are built).
hosts() {
  for host in native windows; do
    if [ $host = native ]; then
      [ -x "$bin/pfhost" ] || continue
      run="$bin/pfhost"
    else
      [ -n "$windows" ] && [ -f "$windows/pfhost.exe" ] && [ -x "$wine" ] || continue
      run="$wine $windows/pfhost.exe"
    fi
    for date in 1850-06-15 979-10-12 2500-01-01; do
      file=$1/$host-$date.txt
      : >"$file"
      touch -d '2013-01-09 10:20:30' "$file"
      before=$(stat -c %Y "$file")
      WINEDEBUG=-all TZ=UTC $run set writedate "$date" "$file" >/dev/null 2>&1
      status=$?
      after=$(stat -c '%Y %y' "$file")
      case $2 in
        refused) ok=$([ $status -eq 2 ] && [ "${after%% *}" = "$before" ] && echo y) ;;
        done) ok=$([ $status -eq 0 ] && [ "${after%% *}" != "$before" ] && echo y) ;;
      esac
      echo "  pfhost ($host) set writedate $date: exit $status, stamp ${after#* }"
      [ "$ok" = y ] || { echo "FAIL $name: pfhost ($host) $date should be $2"; failed=$((failed + 1)); }
    done
  done
}

unmount() {
  fusermount -u "$mounted" 2>/dev/null || umount "$mounted"
  mounted=
}

if [ "$(id -u)" -ne 0 ]; then
  echo "SKIP: mounting file systems needs root"
  exit 77
fi

# ext4: IMAGE OPTIONS... made with mkfs.ext4 and loop-mounted.
ext4() {
  name=$1
  shift
  mkdir -p "$work/$name"
  if ! command -v mkfs.ext4 >/dev/null; then skip "$name" "no mkfs.ext4 (e2fsprogs)"; return 1; fi
  truncate -s 32M "$work/$name.img" && mkfs.ext4 -q -F "$@" "$work/$name.img" 2>/dev/null || {
    skip "$name" "mkfs.ext4 failed"
    return 1
  }
  mount -o loop "$work/$name.img" "$work/$name" 2>"$work/err" || {
    skip "$name" "$(cat "$work/err")"
    return 1
  }
  mounted=$work/$name
}

if ext4 ext4-128 -I 128; then
  check ext4-128 1000 refused
  unmount
fi
if ext4 ext4; then
  check ext4 0 refused
  unmount
fi

mkdir -p "$work/tmpfs"
if mount -t tmpfs -o size=16m tmpfs "$work/tmpfs" 2>"$work/err"; then
  mounted=$work/tmpfs
  check tmpfs 0 done
  unmount
else
  skip tmpfs "$(cat "$work/err")"
fi

mkdir -p "$work/fat"
if ! command -v fusefat >/dev/null || ! command -v mkfs.vfat >/dev/null; then
  skip fat "no fusefat or mkfs.vfat (packages fusefat, dosfstools)"
elif truncate -s 32M "$work/fat.img" && mkfs.vfat "$work/fat.img" >/dev/null 2>&1 &&
  fusefat -o rw+ "$work/fat.img" "$work/fat" >/dev/null 2>"$work/err"; then
  mounted=$work/fat
  check fat 0 none
  unmount
else
  skip fat "$(cat "$work/err")"
fi

[ $ran -eq 0 ] && { echo "SKIP: no file system could be mounted"; exit 77; }
echo "$ran file systems, $failed failures"
[ $failed -eq 0 ]
