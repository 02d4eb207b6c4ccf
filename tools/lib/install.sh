# shellcheck shell=bash
# Installing Debian packages for the project's scripts, sourced by each of them:
#
#   . tools/lib/install.sh
#   install_missing WHO PACKAGE...   installs the PACKAGEs that are not installed yet, quietly;
#                                    says nothing when all are there. WHO names the script in
#                                    messages. Exits the script on failure.
#   as_root COMMAND...               runs COMMAND as root (through sudo when not root)
#
# Another apt-get or dpkg may be at work on a shared machine. Instead of giving up at once on its
# lock, apt-get waits for it, up to PF_APT_LOCK_WAIT seconds (default 600) in all, and says what it
# waits for; only when the lock does not come free in that time does the install fail, with a
# message that says so. apt's own DPkg::Lock::Timeout waits for dpkg's locks (apt-get install);
# apt-get update takes the lock of the package lists, which that option does not cover (apt 2.6
# gives up at once), so a refused lock is asked for again every few seconds until the time is up.
# The first try does not wait, so that the script can say whose lock it waits for.

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# apt_get_waiting WHO ARG...: apt-get ARG... as root, non-interactive, standard output discarded,
# waiting for the package manager's locks as described above. Returns apt-get's status.
apt_get_waiting() {
  local who=$1 limit=${PF_APT_LOCK_WAIT:-600} errors status waited=0 told=0 start=$SECONDS left=0
  shift
  errors=$(mktemp)
  while :; do
    status=0
    as_root env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout="$left" "$@" \
      >/dev/null 2>"$errors" || status=$?
    if [ "$status" -eq 0 ] || ! grep -q 'Could not get lock' "$errors"; then
      break
    fi
    if [ $((SECONDS - start)) -ge "$limit" ]; then
      waited=1
      break
    fi
    if [ "$told" -eq 0 ]; then
      echo "$who: waiting up to $limit s for the package manager's lock (apt-get $1):" \
        "$(grep -m1 -oE 'Could not get lock .*' "$errors")"
      told=1
    fi
    sleep 5
    left=$((limit - (SECONDS - start)))
    [ "$left" -gt 0 ] || left=0
  done
  if [ "$waited" -eq 1 ]; then
    echo "$who: the package manager's lock did not come free within $limit s" \
      "(waited $((SECONDS - start)) s); another apt-get or dpkg still holds it:" >&2
    grep 'Could not get lock' "$errors" | sed 's/^/  /' >&2
    echo "$who: run it again once that install is done" >&2
  elif [ "$status" -ne 0 ]; then
    cat "$errors" >&2
  else
    # What apt-get says beside its work (warnings) is shown, as without the wait; the lines of
    # its own wait are not.
    grep -vE 'Waiting for cache lock|Could not get lock|Unable to (lock|acquire)' "$errors" >&2 || true
    [ "$told" -eq 0 ] || echo "$who: got the package manager's lock after $((SECONDS - start)) s"
  fi
  rm -f "$errors"
  return "$status"
}

install_missing() {
  local who=$1 missing=() pkg
  shift
  for pkg in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'ok installed'; then
      missing+=("$pkg")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "installing: ${missing[*]}"
  # One wait for both steps: the install has what the update left of it.
  local limit=${PF_APT_LOCK_WAIT:-600} start=$SECONDS
  apt_get_waiting "$who" update -qq || {
    echo "$who: apt-get update failed" >&2
    exit 1
  }
  local left=$((limit - (SECONDS - start)))
  [ "$left" -gt 0 ] || left=0
  PF_APT_LOCK_WAIT=$left apt_get_waiting "$who" install -y -qq "${missing[@]}" || {
    echo "$who: installing ${missing[*]} failed" >&2
    exit 1
  }
}
