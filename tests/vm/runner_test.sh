#!/bin/bash
# The virtual machine runner as the test scripts rely on it: the command sees this machine's files,
# folder and environment, its output streams out while it runs, its exit status comes back, and a
# machine that hangs, never boots or dies ends with a message and status 125, never a pass.
#   runner_test.sh CASE VM_DIR SCRATCH_DIR
set -euo pipefail
case_name=$1
vm=$2
scratch=$3
run=$(cd "$(dirname "$0")/../../tools/vm" && pwd)/run.sh
mkdir -p "$scratch"
work=$(mktemp -d "$scratch/$case_name.XXXXXX")
trap '[ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT
cd "$work"

fail() {
  echo "FAIL: $*"
  exit 1
}

# Runs run.sh with the given arguments; its output goes to $work/out, each line stamped with the
# second it arrived, and its status to $status.
runner() {
  set +e
  "$run" "$@" 2>&1 | while IFS= read -r line; do printf '%s %s\n' "$SECONDS" "$line"; done > "$work/out"
  status=${PIPESTATUS[0]}
  set -e
  ended=$SECONDS
  sed 's/^[0-9]* //' "$work/out"
}

# A machine whose init is our program, for the failures that ours cannot show.
machine_with_init() {
  local source=$1
  mkdir -p "$work/$2/initramfs"
  cc -static -O1 -o "$work/$2/initramfs/init" -x c - <<< "$source"
  (cd "$work/$2/initramfs" && find . | cpio -o -H newc --quiet) > "$work/$2/initramfs.cpio"
  ln -s "$vm/vmlinuz" "$work/$2/vmlinuz"
  cp "$vm/ready" "$work/$2/ready"
  echo "$work/$2"
}

case $case_name in
  command)
    echo "made here" > "$work/from-host"
    export KAVREL_RUNNER_CHECK="two words, 'quotes' and \$dollars"
    runner "$vm" -- bash -c '
      echo "folder $PWD"; echo "variable $KAVREL_RUNNER_CHECK"; echo "file $(cat from-host)"
      echo "32-bit $("'"$(dirname "$run")"'/can-run-32bit.sh" "'"$work"'/probe" && echo yes || echo no)"
      echo "started"; sleep 6; for i in $(seq 500); do echo "line $i"; done; echo "made there" > from-guest; exit 7'
    [ "$status" = 7 ] || fail "exit status $status, not the command's 7"
    grep -qx "[0-9]* folder $work" out || fail "the command did not run in $work"
    grep -qxF "variable $KAVREL_RUNNER_CHECK" <(sed 's/^[0-9]* //' out) || fail "the environment did not come through intact"
    grep -q " file made here$" out || fail "the command did not see this machine's files"
    [ "$(cat from-guest 2>/dev/null)" = "made there" ] || fail "what the command wrote did not come back"
    grep -q " 32-bit yes$" out || fail "the virtual machine cannot run 32-bit programs"
    [ "$(grep -c ' line [0-9]*$' out)" = 500 ] || fail "lines of output were lost"
    started=$(awk '$2 == "started" { print $1 }' out)
    [ $((ended - started)) -ge 4 ] || fail "output came only when the machine ended, not as the command ran"
    ;;
  tmp-tree)
    # A work tree checked out under /tmp stays in view, though the machine's /tmp is its own.
    tree=$(mktemp -d /tmp/kavrel-vm-tree.XXXXXX)
    trap 'rm -rf "$work" "$tree"' EXIT
    mkdir "$tree/vm"
    for part in vmlinuz initramfs.cpio ready; do ln -s "$vm/$part" "$tree/vm/$part"; done
    echo "in the tree" > "$tree/marker"
    cd "$tree"
    runner "$tree/vm" -- bash -c 'cat marker; echo "made there" > from-guest; echo private > /tmp/kavrel-vm-guest-only
      echo "tmp is $(stat -f -c %T /tmp)"'
    [ "$status" = 0 ] || fail "status $status"
    grep -q " in the tree$" "$work/out" || fail "the work tree under /tmp was hidden"
    [ "$(cat "$tree/from-guest" 2>/dev/null)" = "made there" ] || fail "what the command wrote in the tree did not come back"
    grep -q " tmp is tmpfs$" "$work/out" || fail "the machine's /tmp is not its own"
    [ ! -e /tmp/kavrel-vm-guest-only ] || { rm -f /tmp/kavrel-vm-guest-only; fail "the machine wrote into this machine's /tmp"; }
    ;;
  hang)
    runner "$vm" --timeout 40 -- sleep 3600
    [ "$status" = 125 ] || fail "status $status for a command that never ends"
    grep -q "did not finish within 40 s" out || fail "no word of the time limit"
    ;;
  no-boot)
    vm=$(machine_with_init '#include <unistd.h>
      int main(void) { for (;;) pause(); }' stuck)
    runner "$vm" --boot-timeout 20 -- true
    [ "$status" = 125 ] || fail "status $status for a machine that never boots"
    grep -q "did not boot within 20 s" out || fail "no word that the machine did not boot"
    ;;
  dies)
    vm=$(machine_with_init 'int main(void) { return 0; }' dying)
    runner "$vm" -- true
    [ "$status" = 125 ] || fail "status $status for a machine that died"
    grep -q "stopped without an exit status" out || fail "no word that the machine stopped without a status"
    grep -q "Kernel panic.*Attempted to kill init" out || fail "the reason the machine stopped is not shown"
    ;;
  *) fail "unknown case $case_name" ;;
esac
echo "ok: $case_name"
