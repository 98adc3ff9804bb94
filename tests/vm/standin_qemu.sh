#!/bin/bash
# Stands in for qemu-system-x86_64 in the runner's tests, so that they check the runner without
# booting anything (or hand a TCG start over to the real QEMU). It appends each start's accelerator
# to $KAVREL_STANDIN_QEMU_LOG and behaves as $KAVREL_STANDIN_QEMU_KVM or $KAVREL_STANDIN_QEMU_TCG
# says for that accelerator:
#   real    the real QEMU, with the same arguments
#   guest   plays the guest on this machine, as the virtual machine's init would: its first console
#           line, then the run directory's command in a mount namespace of its own, with its
#           output and exit status where the init leaves them
#   silent  prints nothing and never ends (a KVM that runs no guest)
#   refuse  ends at once with QEMU's words for a KVM it cannot use
#   stuck   prints its first line and never boots
#   dies    prints a panic and ends without a status
set -u
accel="" console="" run=""
args=("$@")
while [ $# -gt 0 ]; do
  case $1 in
    -accel) accel=${2%%,*}; shift ;;
    -serial) console=${2#file:}; shift ;;
    -append)
      for word in $2; do
        case $word in kavrel.run=*) run=${word#kavrel.run=} ;; esac
      done
      shift ;;
  esac
  shift
done
[ -n "${KAVREL_STANDIN_QEMU_LOG:-}" ] && echo "$accel" >> "$KAVREL_STANDIN_QEMU_LOG"
case $accel in
  kvm) behaviour=${KAVREL_STANDIN_QEMU_KVM:-silent} ;;
  *) behaviour=${KAVREL_STANDIN_QEMU_TCG:-guest} ;;
esac

first_line() {
  echo "[    0.000000] Linux version (stand-in guest)" >> "$console"
}

case $behaviour in
  real) exec qemu-system-x86_64 "${args[@]}" ;;
  silent) exec sleep 100000 ;;
  refuse)
    echo "qemu-system-x86_64: failed to initialize kvm: Permission denied" >&2
    exit 1 ;;
  stuck)
    first_line
    exec sleep 100000 ;;
  dies)
    first_line
    echo "[    1.000000] Kernel panic - not syncing: Attempted to kill init! exitcode=0x00000000 (stand-in)" >> "$console"
    exit 0 ;;
  guest)
    first_line
    touch "$run/booted"
    # A group of its own, so that a machine stopped for its time limit takes its command along.
    setsid unshare --mount --propagation private bash "$run/command.sh" </dev/null >>"$run/output" 2>&1 &
    command=$!
    trap 'kill -KILL -- -"$command" 2>/dev/null; exit 143' TERM
    wait "$command"
    echo $? > "$run/status"
    exit 0 ;;
  *) echo "standin_qemu: unknown behaviour $behaviour" >&2; exit 2 ;;
esac
