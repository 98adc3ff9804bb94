#!/bin/sh
# Prints where the Windows side of the job runs: "vm" in the test virtual machine (this machine
# cannot execute 32-bit programs, or KAVREL_VM=1 asks for the virtual machine anyway), "here"
# otherwise. When the probe cannot tell, it has said why and this exits 2: callers stop rather than
# guess (route=$(windows-route.sh) under set -e does).
set -u
root=$(cd "$(dirname "$0")/.." && pwd)
if [ "${KAVREL_VM:-}" = 1 ]; then
  echo vm
  exit 0
fi
"$root/tools/vm/can-run-32bit.sh" "$root/build/vm"
case $? in
  0) echo here ;;
  1) echo vm ;;
  *) exit 2 ;;
esac
