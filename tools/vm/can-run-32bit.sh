#!/bin/sh
# Exits 0 when this machine can execute 32-bit x86 programs, 1 when it cannot; builds the probe
# into DIR the first time.
#   can-run-32bit.sh DIR
set -eu
here=$(cd "$(dirname "$0")" && pwd)
probe=$1/ia32-probe
if [ ! -x "$probe" ] || [ "$here/ia32_probe.c" -nt "$probe" ]; then
  mkdir -p "$1"
  cc -no-pie -O1 -o "$probe" "$here/ia32_probe.c"
fi
"$probe" >/dev/null
