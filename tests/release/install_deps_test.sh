#!/usr/bin/env bash
# scripts/install-deps.sh against a stand-in apt-get: it waits, bounded and
# saying so, while another process holds the package lock; other failures
# end it at once; an unknown set is a usage error. No package is installed:
# the stand-ins of dpkg-query and dpkg report nothing installed.
#   install_deps_test.sh SCRIPT
set -euo pipefail
script=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/bin"
cat >"$work/bin/apt-get" <<'FAKE'
#!/usr/bin/env bash
# Fails with apt's lock message for the first $LOCKED calls (all with
# LOCKED=always), with another error when BROKEN is set.
n=$(( $(cat "$CALLS" 2>/dev/null || echo 0) + 1 ))
echo "$n" >"$CALLS"
echo "$*" >>"$CALLS.args"
if [[ -n "${BROKEN:-}" ]]; then echo "E: Unable to locate package nosuch" >&2; exit 100; fi
if [[ "$LOCKED" == always || "$n" -le "$LOCKED" ]]; then
  echo "E: Could not get lock /var/lib/dpkg/lock-frontend. It is held by process 4242 (apt-get)" >&2
  exit 100
fi
FAKE
printf '#!/bin/sh\nexit 1\n' >"$work/bin/dpkg-query"
printf '#!/bin/sh\necho i386\n' >"$work/bin/dpkg"
printf '#!/bin/sh\nexec "$@"\n' >"$work/bin/sudo"
chmod +x "$work/bin/"*

failures=0
check() {  # check WHAT CONDITION...
  local what=$1; shift
  if ! "$@"; then echo "FAIL: $what" >&2; failures=$((failures + 1)); fi
}
# run LOCKED [VAR=VALUE...] -- SET...: runs the script; status in $status,
# stderr in $work/err, apt-get's calls in $work/calls.
run() {
  local locked=$1; shift
  local env=()
  while [[ $1 != -- ]]; do env+=("$1"); shift; done
  shift
  rm -f "$work/calls" "$work/calls.args"
  status=0
  env PATH="$work/bin:$PATH" CALLS="$work/calls" LOCKED="$locked" IRTEMP_APT_GET="$work/bin/apt-get" \
    IRTEMP_APT_RETRY=0.1 "${env[@]}" bash "$script" "$@" >"$work/out" 2>"$work/err" || status=$?
  calls=$(cat "$work/calls" 2>/dev/null || echo 0)
}
says() { grep -q "$1" "$work/err"; }
count() { grep -c "$1" "$work/err" || true; }

# The lock is held for the first two calls, then free: one notice, then the
# update and the install go through.
run 2 -- fuzz
check "waits while the lock is held (status $status)" test "$status" -eq 0
check "says once that it waits ($(count 'waiting for it'))" test "$(count 'waiting for it')" -eq 1
check "update twice refused, then update and install ($calls calls)" test "$calls" -eq 4
check "installs the set's packages" grep -q '^install -y --no-install-recommends clang' "$work/calls.args"

# The lock stays held: it gives up after the bound, failing, and says so.
start=$SECONDS
run always IRTEMP_APT_WAIT=1 -- valgrind
check "fails when the lock stays held (status $status)" test "$status" -ne 0
check "says that it gives up" says 'still holds the package lock after 1 s; giving up'
check "gives up within the bound ($((SECONDS - start)) s)" test $((SECONDS - start)) -le 5

# Another failure of apt-get ends the script at once with it.
run 0 BROKEN=1 -- build
check "another failure fails (status $status)" test "$status" -eq 100
check "another failure is not waited for ($calls calls)" test "$calls" -eq 1
check "another failure says nothing of the lock" test "$(count 'lock')" -eq 0

# The windows set brings wine with its recommended packages.
run 0 -- windows
check "windows set installs (status $status)" test "$status" -eq 0
check "windows set keeps recommends" grep -q '^install -y g++-mingw-w64-i686' "$work/calls.args"

run 0 -- nosuchset
check "an unknown set is a usage error (status $status)" test "$status" -eq 2
check "an unknown set is named" says "unknown set 'nosuchset'"

if ((failures)); then
  echo "install-deps: $failures checks failed" >&2
  exit 1
fi
echo "install-deps: all checks passed"
