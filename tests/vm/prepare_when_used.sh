#!/bin/sh
# Prepares the test virtual machine in VM_DIR where the Windows side runs in it; elsewhere the
# runner's tests use a stand-in and need no kernel.
#   prepare_when_used.sh VM_DIR
set -eu
root=$(cd "$(dirname "$0")/../.." && pwd)
route=$("$root/scripts/windows-route.sh")
if [ "$route" = vm ]; then
  exec "$root/tools/vm/prepare.sh" "$1"
fi
echo "not needed: the Windows side runs on this machine"
