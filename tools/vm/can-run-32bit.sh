#!/bin/sh
# Exits 0 when this machine can execute 32-bit x86 programs, 1 when it cannot. When the probe
# cannot tell (it cannot be built, fails, dies or answers something else) it says why on standard
# error and exits 2: that is no answer, and never to be read as "no". Builds the probe into DIR the
# first time (CC picks the compiler).
#   can-run-32bit.sh DIR
set -u
here=$(cd "$(dirname "$0")" && pwd)
probe=$1/ia32-probe
fail() {
  echo "can-run-32bit: $*" >&2
  exit 2
}
if [ ! -x "$probe" ] || [ "$here/ia32_probe.c" -nt "$probe" ]; then
  mkdir -p "$1" || fail "cannot make $1"
  # Built aside and moved in whole: another run may be asking the probe meanwhile.
  fresh=$(mktemp "$probe.XXXXXX") || fail "cannot write into $1"
  if ! ${CC:-cc} -no-pie -O1 -o "$fresh" "$here/ia32_probe.c" 2>"$fresh.log"; then
    cat "$fresh.log" >&2
    rm -f "$fresh" "$fresh.log"
    fail "the 32-bit probe could not be built (with ${CC:-cc}), so whether this machine runs 32-bit programs is unknown"
  fi
  rm -f "$fresh.log"
  mv -f "$fresh" "$probe" || fail "cannot write $probe"
fi
answer=$("$probe")
status=$?
case $status:$answer in
  0:yes) exit 0 ;;
  1:no) exit 1 ;;
esac
if [ "$status" -gt 128 ]; then
  fail "the 32-bit probe $probe was killed by signal $(kill -l "$status" 2>/dev/null || echo $((status - 128))), so whether this machine runs 32-bit programs is unknown"
fi
fail "the 32-bit probe $probe failed (status $status, answer \"$answer\"), so whether this machine runs 32-bit programs is unknown"
