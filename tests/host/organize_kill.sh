#!/bin/bash
# organize killed with SIGKILL at random moments while it moves photos from an ext4 loop mount to
# a tmpfs (every move across file systems: copy, flush, compare, rename into place, remove): after
# each kill no content is lost or cut and at most the one file in flight is whole at both names;
# the rerun finishes and leaves each content exactly once; --undo then gives back every name and
# byte. Then a full tmpfs as the target: organize stops with a message and loses nothing. All in a
# mount namespace of the test's own, so nothing outlives it.
#
#   tests/host/organize_kill.sh PFHOST   (needs root, a loop device, mkfs.ext4 and python3; else it
#                                         skips with the reason, status 77)
#   PF_ORGANIZE_KILL_FILES  photos to make (default 40; the full test takes 10000)
#   PF_ORGANIZE_KILL_RUNS   kills (default 20)
set -u
pfhost=$1
files=${PF_ORGANIZE_KILL_FILES:-40}
runs=${PF_ORGANIZE_KILL_RUNS:-20}

if [ "$(id -u)" -ne 0 ]; then echo "SKIP: mounting needs root"; exit 77; fi
command -v mkfs.ext4 >/dev/null || { echo "SKIP: no mkfs.ext4"; exit 77; }
command -v python3 >/dev/null || { echo "SKIP: no python3"; exit 77; }
work=$(mktemp -d "${TMPDIR:-/tmp}/pfkill.XXXXXX")
trap 'rm -rf "$work"' EXIT INT TERM
size_mb=$(( files * 12 / 1024 + 32 ))
truncate -s "${size_mb}M" "$work/image" && mkfs.ext4 -q "$work/image" >/dev/null 2>&1 ||
  { echo "SKIP: cannot make an ext4 image"; exit 77; }
mkdir "$work/src" "$work/dst" "$work/small"

unshare --mount bash -s "$pfhost" "$work" "$files" "$runs" "$size_mb" <<'INNER'
set -u
pfhost=$1 work=$2 files=$3 runs=$4 size_mb=$5
mount -o loop "$work/image" "$work/src" 2>/dev/null || { echo "SKIP: the loop mount was refused"; exit 77; }
mount -t tmpfs -o size=$((size_mb))m tmpfs "$work/dst" 2>/dev/null || { echo "SKIP: the tmpfs mount was refused"; exit 77; }
# Photos of 2 to 8 KiB of random bytes, dated a minute apart over two years by their last write.
python3 - "$work/src" "$files" <<'PY'
import os, random, sys
folder, n = sys.argv[1], int(sys.argv[2])
random.seed(38)
for i in range(n):
    sub = os.path.join(folder, "card%d" % (i % 4))
    os.makedirs(sub, exist_ok=True)
    path = os.path.join(sub, "IMG_%05d.JPG" % i)
    with open(path, "wb") as f:
        f.write(os.urandom(random.randint(2048, 8192)))
    t = 1609482600 + i * 60 * 97
    os.utime(path, (t, t))
PY
# Content checksums of the photos (journals and partial copies are the run's own, not photos).
sums() {
  find "$work/src" "$work/dst" -type f ! -name '*.journal' ! -name '.pfhost-partial-*' ! -path '*/lost+found/*' \
    -exec sha256sum {} + | cut -d' ' -f1 | sort
}
names() { (cd "$work/src" && find . -type f ! -path './lost+found/*' | sort); }
sums > "$work/before.sums"
names > "$work/before.names"
template='%Y/%m/%Y-%m-%d_%H%M%S'
journal="$work/dst/kill.journal"
fail=0
for run in $(seq 1 "$runs"); do
  "$pfhost" organize "$template" "$work/src" --into "$work/dst" --apply --journal "$journal" >/dev/null 2>&1 &
  pid=$!
  sleep "0.$(printf '%03d' $((RANDOM % (files < 1000 ? 150 : 999))))"
  kill -9 "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  sums > "$work/killed.sums"
  # Every content still there; nothing else (no cut file); at most one whole at two names.
  missing=$(comm -23 "$work/before.sums" "$work/killed.sums" | wc -l)
  extra=$(comm -13 "$work/before.sums" "$work/killed.sums" | wc -l)
  if [ "$missing" -ne 0 ] || [ "$extra" -gt 1 ] ||
     [ -n "$(comm -13 <(sort -u "$work/before.sums") <(sort -u "$work/killed.sums"))" ]; then
    echo "run $run: after the kill $missing contents missing, $extra more than before"; fail=1
  fi
  "$pfhost" organize "$template" "$work/src" --into "$work/dst" --apply --journal "$journal" >/dev/null 2>"$work/err" ||
    { echo "run $run: the rerun failed: $(cat "$work/err")"; fail=1; }
  sums > "$work/rerun.sums"
  cmp -s "$work/before.sums" "$work/rerun.sums" || { echo "run $run: after the rerun the contents differ"; fail=1; }
  [ -z "$(find "$work/src" -type f ! -path '*/lost+found/*')" ] || { echo "run $run: the rerun left photos behind"; fail=1; }
  "$pfhost" organize --undo "$journal" >/dev/null 2>"$work/err" || { echo "run $run: undo failed: $(cat "$work/err")"; fail=1; }
  rm -f "$journal"
  sums > "$work/undone.sums"
  names > "$work/undone.names"
  cmp -s "$work/before.sums" "$work/undone.sums" && cmp -s "$work/before.names" "$work/undone.names" ||
    { echo "run $run: --undo did not give back every name and byte"; fail=1; }
  echo "run $run: killed, finished, undone"
done

# A full target: a tmpfs of 256 KiB takes a few dozen photos, then organize stops, exit 2.
mount -t tmpfs -o size=256k tmpfs "$work/small" || { echo "SKIP: the small tmpfs was refused"; exit 77; }
"$pfhost" organize "$template" "$work/src" --into "$work/small" --apply --journal "$work/full.journal" >/dev/null 2>"$work/err"
status=$?
full_sums=$(find "$work/src" "$work/small" -type f ! -name '*.journal' ! -path '*/lost+found/*' -exec sha256sum {} + | cut -d' ' -f1 | sort)
[ "$status" -eq 2 ] && grep -q "stopped, nothing lost" "$work/err" || { echo "full disk: status $status, $(cat "$work/err")"; fail=1; }
[ "$full_sums" = "$(cat "$work/before.sums")" ] || { echo "full disk: contents lost or doubled"; fail=1; }
[ -z "$(find "$work/small" -name '.pfhost-partial-*')" ] || { echo "full disk: a partial copy left"; fail=1; }
echo "full disk: $(head -c 200 "$work/err")"
exit $fail
INNER
