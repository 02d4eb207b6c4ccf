#!/bin/sh
# Field 25 and the date edits on file systems of their own, mounted here for the test: ext4 made
# with 128-byte inodes (stamps of whole seconds, up to 2038), FAT through fusefat (two seconds),
# an ordinary ext4 (1901 to 2446), tmpfs (any date, nanoseconds), NTFS through ntfs-3g (FUSE on a
# block device), overlayfs and bindfs (FUSE over another folder). On each, the field's stale
# sequence (a twin created, renamed and removed right after a call, given the new answer every
# time), an import asked throughout and a kept folder removed or moved away, once as is and once
# with the process's clock five seconds ahead (libfaketime: the file system's stamps then come
# from another clock than the one the library reads); and, on the first four but FAT, the edits
# of dates a file system may not hold: 1850-06-15, Solar Hijri 979-10-12 and 2500-01-01 refused
# with every stamp kept where the file system cannot hold them, done where it can, and the edit
# race (another program appending during each edit, or setting a stamp of its own, its stamp never
# undone and the edit never done while its own stamp is not there, with our clock as it is and two
# days off; PF_RACE_EDITS=20000 for the full count). Besides, on tmpfs:
# one folder by two paths (a bind mount), a file system unmounted under a kept folder, and the
# watch limit reached (a user namespace allowing no inotify watch).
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

faketime_lib=
for candidate in /usr/lib/x86_64-linux-gnu/faketime/libfaketime.so.1 /usr/lib/faketime/libfaketime.so.1; do
  [ -f "$candidate" ] && faketime_lib=$candidate && break
done
# A sanitizer's run-time starts before any preloaded library and asks the clock libfaketime wraps
# while libfaketime waits for it: the test programs of the sanitized builds hang there at start.
faketime_refused=
if grep -qa -e __asan_init -e __tsan_init "$bin/raw_companion_change_test" 2>/dev/null; then
  faketime_refused="libfaketime is not preloaded into sanitized test programs (their run-time starts first)"
fi

changes='Folders/RawCompanionChange.ShowsAtTheNextCall/*:Folders/RawCompanionChange.ShowsAtTheNextCallAfterASettledListing/*'
changes="$changes:RawCompanionChange.AnImportAskedThroughout:RawCompanionChange.AFolderRemovedOrMovedWhileKept"

# The photos of the import: fewer on FAT through fusefat, which takes a fifth of a second a photo.
import_photos=1000

# fields DIR TICK_MS [FILTER]: field 25's change tests in DIR, then again with the clock shifted.
fields() {
  if ! TMPDIR=$1 PF_STAMP_TICK_MS=$2 PF_IMPORT_PHOTOS=$import_photos TZ=UTC "$bin/raw_companion_change_test" \
      --gtest_filter="${3:-$changes}" --gtest_brief=1; then
    failed=$((failed + 1))
  fi
  if [ -z "$faketime_lib" ]; then
    echo "SKIP the clock shifted: no libfaketime (package faketime)"
  elif [ -n "$faketime_refused" ]; then
    echo "SKIP the clock shifted: $faketime_refused"
  elif ! TMPDIR=$1 PF_STAMP_TICK_MS=$2 PF_IMPORT_PHOTOS=$import_photos TZ=UTC FAKETIME=+5s \
      LD_PRELOAD=$faketime_lib \
      "$bin/raw_companion_change_test" --gtest_filter="${3:-$changes}" --gtest_brief=1; then
    echo "FAIL $name: with the clock five seconds ahead"
    failed=$((failed + 1))
  fi
}

# check NAME TICK_MS EDITS_EXPECTED: runs the tests in the mounted folder $work/$1.
check() {
  name=$1 tick=$2 edits=$3
  dir=$work/$name
  echo "== $name"
  ran=$((ran + 1))
  fields "$dir" "$tick"
  [ "$edits" = none ] && return 0
  out=$(TMPDIR=$dir TZ=UTC "$bin/set_value_test" \
      --gtest_filter='*DatesTheFileSystemCannotHold*:*AnAppendDuringAnEditIsNeverUndone*' 2>&1)
  status=$?
  echo "$out" | grep -E '^  field|^edit race|OK|FAILED'
  [ $status -eq 0 ] || failed=$((failed + 1))
  race "$dir"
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

# race DIR: another program setting its own stamp, and appending, during each edit, with our clock as
# it is and two days ahead and behind (PF_RACE_EDITS edits each, 2,000 unless set).
race() {
  for shift in "as is" +2d -2d; do
    if [ "$shift" = "as is" ]; then
      race_out=$(TMPDIR=$1 TZ=UTC PF_RACE_EDITS=${PF_RACE_EDITS:-2000} "$bin/set_value_race_test" 2>&1)
    elif [ -z "$faketime_lib" ]; then
      echo "SKIP the edit race with our clock $shift: no libfaketime (package faketime)"
      continue
    elif [ -n "$faketime_refused" ]; then
      echo "SKIP the edit race with our clock $shift: $faketime_refused"
      continue
    else
      race_out=$(TMPDIR=$1 TZ=UTC FAKETIME=$shift LD_PRELOAD=$faketime_lib PF_RACE_EDITS=${PF_RACE_EDITS:-2000} \
        "$bin/set_value_race_test" 2>&1)
    fi
    status=$?
    echo "$race_out" | grep '^edit race' | sed "s/^/  our clock $shift: /"
    [ $status -eq 0 ] || { echo "FAIL $name: the edit race, our clock $shift"; failed=$((failed + 1)); }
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

# One folder by two paths: a bind mount of it, changed through either.
mkdir -p "$work/tmpfs" "$work/bound"
if mount -t tmpfs -o size=16m tmpfs "$work/tmpfs" 2>"$work/err"; then
  mounted=$work/tmpfs
  mkdir -p "$work/tmpfs/photos"
  if mount --bind "$work/tmpfs/photos" "$work/bound" 2>"$work/err"; then
    echo "== a bind mount"
    ran=$((ran + 1))
    PF_TWO_PATHS="$work/tmpfs/photos|$work/bound" fields "$work/tmpfs" 0 'RawCompanionChange.TheSameFolderByTwoPaths'
    umount "$work/bound"
  else
    skip "bind mount" "$(cat "$work/err")"
  fi
  # The watch limit reached: a user namespace that allows no inotify watch.
  if command -v unshare >/dev/null &&
    unshare -U -r sh -c 'echo 0 >/proc/sys/user/max_inotify_watches' 2>"$work/err"; then
    echo "== no watch can be added"
    ran=$((ran + 1))
    if ! TMPDIR=$work/tmpfs TZ=UTC PF_NO_WATCH=1 unshare -U -r \
        sh -c 'echo 0 >/proc/sys/user/max_inotify_watches && exec "$@"' sh \
        "$bin/raw_companion_change_test" --gtest_filter='RawCompanionChange.WhereNoWatchCanBeAdded' --gtest_brief=1; then
      failed=$((failed + 1))
    fi
  else
    skip "watch limit" "no user namespace with its own inotify limits: $(cat "$work/err")"
  fi
  unmount
fi

# A file system unmounted under a kept folder, another mounted in its place.
mkdir -p "$work/remount"
if mount -t tmpfs -o size=4m tmpfs "$work/remount" 2>"$work/err"; then
  mounted=$work/remount
  : >"$work/remount/IMG.JPG"
  echo "== unmounted under a kept folder"
  ran=$((ran + 1))
  if ! PF_REMOUNT_DIR=$work/remount TZ=UTC \
      PF_REMOUNT="umount '$work/remount' && mount -t tmpfs -o size=4m tmpfs '$work/remount' && : >'$work/remount/IMG.JPG' && : >'$work/remount/IMG.x.CR2'" \
      "$bin/raw_companion_change_test" --gtest_filter='RawCompanionChange.AFileSystemUnmountedUnderAKeptFolder' --gtest_brief=1; then
    failed=$((failed + 1))
  fi
  unmount
else
  skip remount "$(cat "$work/err")"
fi

# overlayfs: an upper tmpfs folder over a lower one.
mkdir -p "$work/layers" "$work/overlay"
if mount -t tmpfs -o size=16m tmpfs "$work/layers" 2>"$work/err" &&
  mkdir -p "$work/layers/lower" "$work/layers/upper" "$work/layers/work" &&
  : >"$work/layers/lower/IMG_0003.JPG" &&
  mount -t overlay overlay -o "lowerdir=$work/layers/lower,upperdir=$work/layers/upper,workdir=$work/layers/work" \
    "$work/overlay" 2>"$work/err"; then
  mounted=$work/overlay
  check overlay 0 none
  unmount
  umount "$work/layers"
else
  skip overlay "$(cat "$work/err")"
  umount "$work/layers" 2>/dev/null
fi

# NTFS through ntfs-3g: FUSE on a block device (fuseblk), watched like a local file system.
mkdir -p "$work/ntfs"
if ! command -v mkntfs >/dev/null || ! command -v ntfs-3g >/dev/null; then
  skip ntfs "no mkntfs or ntfs-3g (package ntfs-3g)"
elif truncate -s 32M "$work/ntfs.img" && mkntfs -q -F -Q "$work/ntfs.img" >/dev/null 2>&1 &&
  ntfs-3g "$work/ntfs.img" "$work/ntfs" 2>"$work/err"; then
  mounted=$work/ntfs
  check ntfs 0 none
  unmount
else
  skip ntfs "$(cat "$work/err")"
fi

# bindfs: FUSE over another folder, which may change behind it.
mkdir -p "$work/bindsrc" "$work/bindfs"
if ! command -v bindfs >/dev/null; then
  skip bindfs "no bindfs (package bindfs)"
elif bindfs "$work/bindsrc" "$work/bindfs" 2>"$work/err"; then
  mounted=$work/bindfs
  check bindfs 0 none
  unmount
else
  skip bindfs "$(cat "$work/err")"
fi

mkdir -p "$work/fat"
if ! command -v fusefat >/dev/null || ! command -v mkfs.vfat >/dev/null; then
  skip fat "no fusefat or mkfs.vfat (packages fusefat, dosfstools)"
elif truncate -s 32M "$work/fat.img" && mkfs.vfat "$work/fat.img" >/dev/null 2>&1 &&
  fusefat -o rw+ "$work/fat.img" "$work/fat" >/dev/null 2>"$work/err"; then
  mounted=$work/fat
  import_photos=100
  check fat 0 none
  import_photos=1000
  unmount
else
  skip fat "$(cat "$work/err")"
fi

[ $ran -eq 0 ] && { echo "SKIP: no file system could be mounted"; exit 77; }
echo "$ran file systems, $failed failures"
[ $failed -eq 0 ]
