#!/bin/sh
# Exits 0 when the Windows side of the job must run in the test virtual machine: this machine
# cannot execute 32-bit programs, or KAVREL_VM=1 asks for the virtual machine anyway.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
[ "${KAVREL_VM:-}" = 1 ] && exit 0
! "$root/tools/vm/can-run-32bit.sh" "$root/build/vm"
