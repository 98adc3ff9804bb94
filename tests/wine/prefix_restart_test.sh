#!/bin/sh
# The prefix's start while a server for the prefix still runs, as after an interrupted run (here
# the server this run's own start left): the start succeeds, that server is ended, one of its own
# runs, and a Windows test program passes in the prefix.
#   prefix_restart_test.sh PREFIX -- COMMAND [ARGS...]   (COMMAND runs the test program in PREFIX)
set -u
prefix=$1
shift 2
here=$(cd "$(dirname "$0")" && pwd)
fail() {
  echo "FAIL: $*"
  exit 1
}
# The Wine servers running for the prefix.
servers() {
  for pid in $(pgrep wineserver); do
    tr '\0' '\n' < "/proc/$pid/environ" 2>/dev/null | grep -qxF "WINEPREFIX=$prefix" && echo "$pid"
  done
}
earlier=$(servers)
[ -n "$earlier" ] || fail "no server runs for $prefix before the second start"
"$here/wine-prefix.sh" "$prefix" start
status=$?
[ "$status" = 0 ] || fail "the second start ended with status $status"
for pid in $earlier; do
  ! kill -0 "$pid" 2>/dev/null || fail "the earlier server ($pid) still runs"
done
[ -n "$(servers)" ] || fail "no server runs for $prefix after the second start"
"$@" || fail "the Windows test program failed after the second start"
echo "ok: the prefix started again over a running server, and the test program passed"
