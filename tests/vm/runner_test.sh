#!/bin/bash
# The virtual machine runner as the test scripts rely on it: the command sees this machine's files,
# folder and environment, its output streams out while it runs, its exit status comes back, and a
# machine that hangs, never boots or dies ends with a message and status 125, never a pass; KVM is
# used only once its guest shows life, else the machine boots with TCG.
# Where the Windows side runs in the virtual machine (this machine cannot execute 32-bit programs,
# or KAVREL_VM=1) every case boots the real one. Elsewhere the route is unused, and the cases check
# the runner against a stand-in QEMU that plays the guest on this machine, in seconds; the case
# that needs the real guest's own /tmp is skipped there (status 77).
#   runner_test.sh CASE VM_DIR SCRATCH_DIR
set -euo pipefail
case_name=$1
vm=$2
scratch=$3
here=$(cd "$(dirname "$0")" && pwd)
run=$(cd "$here/../../tools/vm" && pwd)/run.sh
standin=$here/standin_qemu.sh
mkdir -p "$scratch"
work=$(mktemp -d "$scratch/$case_name.XXXXXX")
trap '[ -n "${KEEP:-}" ] || rm -rf "$work"' EXIT
cd "$work"

fail() {
  echo "FAIL: $*"
  exit 1
}

route=$("$here/../../scripts/windows-route.sh")
if [ "$route" = vm ]; then
  real=yes
else
  real=""
  export KAVREL_VM_QEMU=$standin KAVREL_STANDIN_QEMU_TCG=guest
  vm=$work/standin-vm
  mkdir -p "$vm"
  touch "$vm/vmlinuz" "$vm/initramfs.cpio" "$vm/ready"
fi
# A limit for the real machine, or the shorter one for the stand-in, which boots at once.
limit() { if [ -n "$real" ]; then echo "$1"; else echo "$2"; fi; }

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

# A machine of its own (its KVM verdict too) on the same kernel.
own_machine() {
  mkdir -p "$work/$1"
  for part in vmlinuz initramfs.cpio ready; do ln -s "$vm/$part" "$work/$1/$part"; done
  echo "$work/$1"
}

# KVM on trial: a KVM device is offered (a file that stands for it), QEMU is the stand-in, which
# records every start's accelerator in $work/accelerators.
kvm_trial() {
  export KAVREL_VM_QEMU=$standin KAVREL_VM_KVM_DEVICE=$work/kvm KAVREL_STANDIN_QEMU_LOG=$work/accelerators
  touch "$KAVREL_VM_KVM_DEVICE"
  : > "$work/accelerators"
}
started_with() {
  [ "$(xargs < "$work/accelerators")" = "$1" ] || fail "QEMU was started with \"$(xargs < "$work/accelerators")\", not \"$1\""
  : > "$work/accelerators"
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
    if [ -n "$real" ]; then
      grep -q " 32-bit yes$" out || fail "the virtual machine cannot run 32-bit programs"
    fi
    [ "$(grep -c ' line [0-9]*$' out)" = 500 ] || fail "lines of output were lost"
    started=$(awk '$2 == "started" { print $1 }' out)
    [ $((ended - started)) -ge 4 ] || fail "output came only when the machine ended, not as the command ran"
    ;;
  tmp-tree)
    [ -n "$real" ] || { echo "skipped: the guest's own /tmp is the real virtual machine's, unused here"; exit 77; }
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
    seconds=$(limit 40 3)
    runner "$vm" --timeout "$seconds" -- sleep 3600
    [ "$status" = 125 ] || fail "status $status for a command that never ends"
    grep -q "did not finish within $seconds s" out || fail "no word of the time limit"
    ;;
  no-boot)
    if [ -n "$real" ]; then
      vm=$(machine_with_init '#include <unistd.h>
        int main(void) { for (;;) pause(); }' stuck)
    else
      export KAVREL_STANDIN_QEMU_TCG=stuck
    fi
    seconds=$(limit 20 3)
    runner "$vm" --boot-timeout "$seconds" -- true
    [ "$status" = 125 ] || fail "status $status for a machine that never boots"
    grep -q "did not boot within $seconds s" out || fail "no word that the machine did not boot"
    ;;
  dies)
    if [ -n "$real" ]; then
      vm=$(machine_with_init 'int main(void) { return 0; }' dying)
    else
      export KAVREL_STANDIN_QEMU_TCG=dies
    fi
    runner "$vm" -- true
    [ "$status" = 125 ] || fail "status $status for a machine that died"
    grep -q "stopped without an exit status" out || fail "no word that the machine stopped without a status"
    grep -q "Kernel panic.*Attempted to kill init" out || fail "the reason the machine stopped is not shown"
    ;;
  kvm-silent)
    # A KVM whose guest never shows life: TCG within the short limit (the real machine where this
    # route is used), the command still runs; the next run does not try KVM again.
    kvm_trial
    if [ -n "$real" ]; then export KAVREL_STANDIN_QEMU_TCG=real; fi
    export KAVREL_STANDIN_QEMU_KVM=silent
    machine=$(own_machine trial)
    start=$SECONDS
    runner "$machine" -- bash -c 'echo "ran"; exit 7'
    [ "$status" = 7 ] || fail "status $status, not the command's 7"
    grep -q " ran$" out || fail "the command did not run after the fallback"
    grep -q "KVM does not work here (its guest showed no sign of life within 5 s); booting with TCG" out ||
      fail "no word that KVM does not work"
    said=$(awk '/KVM does not work here/ { print $1; exit }' out)
    [ $((said - start)) -le 8 ] || fail "the fallback came $((said - start)) s after the start"
    started_with "kvm tcg"
    export KAVREL_STANDIN_QEMU_TCG=guest
    runner "$machine" -- true
    [ "$status" = 0 ] || fail "status $status on the second run"
    grep -q "KVM did not work here earlier" out || fail "no word that KVM is passed over"
    started_with "tcg"
    ;;
  kvm-refused)
    kvm_trial
    export KAVREL_STANDIN_QEMU_KVM=refuse
    runner "$(own_machine refused)" -- true
    [ "$status" = 0 ] || fail "status $status"
    grep -q "KVM does not work here (QEMU ended at once: .*failed to initialize kvm" out || fail "QEMU's reason is not shown"
    started_with "kvm tcg"
    ;;
  kvm-works)
    # A KVM that shows life is used, and without a word; with no KVM device, TCG at once.
    kvm_trial
    export KAVREL_STANDIN_QEMU_KVM=guest KAVREL_STANDIN_QEMU_TCG=refuse
    runner "$(own_machine working)" -- true
    [ "$status" = 0 ] || fail "status $status"
    ! grep -q "KVM" out || fail "a working KVM was remarked on"
    started_with "kvm"
    export KAVREL_STANDIN_QEMU_TCG=guest KAVREL_VM_KVM_DEVICE=$work/no-such-device
    runner "$(own_machine without)" -- true
    [ "$status" = 0 ] || fail "status $status without KVM"
    started_with "tcg"
    ;;
  kvm-forced)
    # KAVREL_VM_ACCEL forces either accelerator without a trial.
    kvm_trial
    export KAVREL_STANDIN_QEMU_KVM=silent
    KAVREL_VM_ACCEL=tcg runner "$(own_machine forced-tcg)" -- true
    [ "$status" = 0 ] || fail "status $status with TCG forced"
    started_with "tcg"
    KAVREL_VM_ACCEL=kvm runner "$(own_machine forced-kvm)" --boot-timeout 3 -- true
    [ "$status" = 125 ] || fail "status $status with a silent KVM forced"
    grep -q "did not boot within 3 s (accelerator: kvm)" out || fail "no word that the forced KVM did not boot"
    started_with "kvm"
    ;;
  *) fail "unknown case $case_name" ;;
esac
echo "ok: $case_name"
