#!/bin/sh
# The real Linux plug-in's Tuesday through pfhost: the weekday is that of the creation date, which
# on Linux is the birth time that no program can set, so the file is made on an ext4 of 128-byte
# inodes, which keeps no birth time: the plug-in then takes the last write, which touch sets. The
# table and the tab-separated values show Tuesday as Persian types it (U+200C between its two
# words), --raw-text and --json as the plug-in wrote it (U+200F). The file system is mounted in a
# mount namespace of the test's own, so nothing outlives it.
#
#   tests/host/tuesday_mount.sh PFHOST   (needs root, a loop device and mkfs.ext4; else it skips
#                                         with the reason, status 77)
set -u
pfhost=$1

if [ "$(id -u)" -ne 0 ]; then echo "SKIP: mounting needs root"; exit 77; fi
command -v mkfs.ext4 >/dev/null || { echo "SKIP: no mkfs.ext4"; exit 77; }
work=$(mktemp -d "${TMPDIR:-/tmp}/pftuesday.XXXXXX")
trap 'rm -rf "$work"' EXIT INT TERM
truncate -s 8M "$work/image" && mkfs.ext4 -q -I 128 "$work/image" >/dev/null 2>&1 ||
  { echo "SKIP: cannot make an ext4 image"; exit 77; }
mkdir "$work/mnt"

# In the namespace: mount, run, and say what was seen; status 77 when the mount is refused.
unshare --mount sh -s "$pfhost" "$work" <<'INNER'
pfhost=$1 work=$2
mount -o loop "$work/image" "$work/mnt" 2>/dev/null || { echo "SKIP: the loop mount was refused"; exit 77; }
cd "$work/mnt" || exit 1
: > tuesday.txt
touch -d @1624960800 tuesday.txt   # 2021-06-29 10:00 UTC, a Tuesday
typed=$(printf '\330\263\331\207\342\200\214\330\264\331\206\330\250\331\207')  # U+200C
raw=$(printf '\330\263\331\207\342\200\217\330\264\331\206\330\250\331\207')    # U+200F
status=0
check() {  # check WHAT EXPECTED ACTUAL
  if [ "$2" = "$3" ]; then echo "ok: $1"; else echo "FAILED: $1: expected [$2], got [$3]"; status=1; fi
}
check "tsv, fields 21 and 0" "$(printf 'tuesday.txt\t%s\t%s' "$typed" "$typed")" \
  "$("$pfhost" show --tsv -f 21 -f 0 tuesday.txt | tail -n 1)"
check "table" "tuesday.txt  $typed" "$("$pfhost" show -f 21 tuesday.txt | tail -n 1)"
check "grep as typed finds it" 1 "$("$pfhost" show --tsv -f 21 . | grep -c "$typed")"
check "--raw-text" "$(printf 'tuesday.txt\t%s' "$raw")" "$("$pfhost" show --tsv --raw-text -f 21 tuesday.txt | tail -n 1)"
check "--json" "{\"file\": \"tuesday.txt\", \"fadayoftheweek\": \"$raw\"}" "$("$pfhost" show --json -f 21 tuesday.txt)"
cd / && umount "$work/mnt"
exit $status
INNER
