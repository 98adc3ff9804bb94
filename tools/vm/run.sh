#!/bin/bash
# Runs one command inside a virtual machine that shares this machine's root filesystem, for
# machines whose kernel cannot execute 32-bit programs: Debian's kernel in QEMU can. The command
# sees the same files, working directory and environment; its output streams here as it comes
# and its exit status is this script's. A machine that does not boot, hangs or stops without a
# status ends with a message and status 125.
#   run.sh VM_DIR [--timeout SECONDS] [--boot-timeout SECONDS] [--tmpfs DIR]... -- COMMAND [ARGS...]
# --tmpfs mounts a fresh tmpfs over DIR inside the machine (faster than the shared filesystem for
# scratch such as a Wine prefix; nothing written there comes back).
# Where /dev/kvm is offered, KVM has to prove itself: its guest must print its first line within
# a few seconds, or the machine boots again with TCG (software emulation), and KVM is not tried
# again until this machine restarts. KAVREL_VM_ACCEL=kvm or tcg forces either, unproved.
# For tests: KAVREL_VM_QEMU names another QEMU program, KAVREL_VM_KVM_DEVICE another KVM device.
set -euo pipefail
vm=$(cd "$1" && pwd)
shift
timeout=3600
boot_timeout=300
# A working KVM prints the kernel's first line well within a second, even on a loaded machine.
sign_of_life_timeout=5
tmpfs_dirs=()
while [ $# -gt 0 ]; do
  case $1 in
    --timeout) timeout=$2; shift 2 ;;
    --boot-timeout) boot_timeout=$2; shift 2 ;;
    --tmpfs) tmpfs_dirs+=("$(realpath -m "$2")"); shift 2 ;;
    --) shift; break ;;
    *) echo "run.sh: unknown option $1" >&2; exit 2 ;;
  esac
done
[ $# -gt 0 ] || { echo "usage: run.sh VM_DIR [options] -- COMMAND [ARGS...]" >&2; exit 2; }

say() {
  echo "kavrel-vm: $*" >&2
}
fail() {
  say "$@"
  exit 125
}
[ -f "$vm/ready" ] || fail "$vm is not prepared (tools/vm/prepare.sh)"
if [ -n "${KAVREL_VM_QEMU:-}" ]; then
  qemu=$KAVREL_VM_QEMU
else
  qemu=$(command -v qemu-system-x86_64) || fail "qemu-system-x86_64 is missing (package qemu-system-x86)"
fi
virtiofsd=/usr/lib/qemu/virtiofsd
[ -x "$virtiofsd" ] || fail "$virtiofsd is missing (package qemu-system-x86)"
kvm_device=${KAVREL_VM_KVM_DEVICE:-/dev/kvm}
case ${KAVREL_VM_ACCEL:-} in
  "" | kvm | tcg) ;;
  *) fail "KAVREL_VM_ACCEL=${KAVREL_VM_ACCEL} is neither kvm nor tcg" ;;
esac

# The run directory must be on the shared filesystem; the socket may not (its path is short).
mkdir -p "$vm/runs"
run=$(mktemp -d "$vm/runs/run.XXXXXX")
case $run in
  *[[:space:]]*) rmdir "$run"; fail "the kernel command line names $run: the path may not contain spaces" ;;
esac
sockets=$(mktemp -d)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill -KILL "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$sockets"
  [ -n "${KAVREL_VM_KEEP:-}" ] || rm -rf "$run"
}
trap cleanup EXIT
trap 'exit 130' INT TERM

# The environment, less what names this machine's session rather than the work.
{
  echo '# Written by run.sh: the command to run inside the virtual machine.'
  for name in $(compgen -e); do
    case $name in
      XDG_RUNTIME_DIR|DBUS_*|SSH_*|DISPLAY|WAYLAND_DISPLAY|TMUX*|SHLVL|OLDPWD|_) ;;
      *) printf 'export %s=%q\n' "$name" "${!name}" ;;
    esac
  done
  for dir in "${tmpfs_dirs[@]}"; do
    printf 'mkdir -p %q && mount -t tmpfs -o mode=755 tmpfs %q || exit 125\n' "$dir" "$dir"
  done
  printf 'cd %q || exit 125\n' "$PWD"
  printf 'exec'
  printf ' %q' "$@"
  echo
} > "$run/command.sh"
: > "$run/output"

cpus=$(nproc)
[ "$cpus" -gt 8 ] && cpus=8
memory=4096
# Starts the file server and the machine with the given accelerator; the machine's pid in $machine.
# Each machine needs a file server of its own: it serves one connection.
boot() {
  rm -f "$sockets/fs"
  "$virtiofsd" --socket-path="$sockets/fs" -o source=/ -o sandbox=chroot -o cache=always \
    </dev/null >"$run/virtiofsd.log" 2>&1 &
  file_server=$!
  pids+=("$file_server")
  for _ in $(seq 100); do [ -S "$sockets/fs" ] && break; sleep 0.05; done
  [ -S "$sockets/fs" ] || { cat "$run/virtiofsd.log" >&2; fail "virtiofsd did not start"; }
  local accel
  case $1 in
    kvm) accel=(-accel kvm -cpu host) ;;
    # SMAP off: with it, QEMU 7.2's emulation oopses the guest kernel at a 32-bit iret.
    tcg) accel=(-accel tcg,thread=multi -cpu max,smap=off,la57=off) ;;
  esac
  : > "$run/console.log"
  "$qemu" -machine q35 "${accel[@]}" -smp "$cpus" -m "$memory" -nodefaults -display none -no-reboot \
    -object memory-backend-memfd,id=memory,size=${memory}M,share=on -numa node,memdev=memory \
    -chardev socket,id=shared-root,path="$sockets/fs" -device vhost-user-fs-pci,chardev=shared-root,tag=kavrel-root \
    -serial file:"$run/console.log" -monitor none \
    -kernel "$vm/vmlinuz" -initrd "$vm/initramfs.cpio" \
    -append "console=ttyS0 rdinit=/init panic=-1 mitigations=off tsc=reliable kavrel.run=$run" \
    </dev/null >"$run/qemu.log" 2>&1 &
  machine=$!
  pids+=("$machine")
}

# Stops the machine and its file server (a machine that failed to prove itself).
halt() {
  kill -KILL "$machine" "$file_server" 2>/dev/null || true
  wait "$machine" "$file_server" 2>/dev/null || true
}

# Waits for the guest kernel's first line on the console: 0 when it came; 1 when the machine
# stayed silent for the whole limit or ended first, with the reason in $silence.
shows_life() {
  local deadline=$((SECONDS + sign_of_life_timeout))
  while [ "$SECONDS" -le "$deadline" ]; do
    [ -s "$run/console.log" ] && return 0
    if ! kill -0 "$machine" 2>/dev/null; then
      silence="QEMU ended at once: $(tail -n 1 "$run/qemu.log")"
      return 1
    fi
    sleep 0.1
  done
  silence="its guest showed no sign of life within $sign_of_life_timeout s"
  return 1
}

# KVM that failed here is remembered for this boot of the machine only.
kvm_verdict=$vm/kvm-failed
boot_id=$(cat /proc/sys/kernel/random/boot_id 2>/dev/null || echo unknown)
accel=tcg
if [ "${KAVREL_VM_ACCEL:-}" = kvm ]; then
  accel=kvm
elif [ -z "${KAVREL_VM_ACCEL:-}" ] && [ -w "$kvm_device" ]; then
  if [ "$(cat "$kvm_verdict" 2>/dev/null)" = "$boot_id $kvm_device" ]; then
    say "KVM did not work here earlier; booting with TCG (software emulation), which is slower"
  else
    accel=kvm-on-trial
  fi
fi
if [ "$accel" = kvm-on-trial ]; then
  boot kvm
  if shows_life; then
    accel=kvm
  else
    halt
    say "KVM does not work here ($silence); booting with TCG (software emulation) instead, which is slower"
    echo "$boot_id $kvm_device" > "$kvm_verdict"
    accel=tcg
    boot tcg
  fi
else
  boot "$accel"
fi

tail -n +1 -F -s 0.2 --pid="$machine" "$run/output" 2>/dev/null &
pids+=($!)
follower=$!

started=$SECONDS
problem=""
while kill -0 "$machine" 2>/dev/null; do
  elapsed=$((SECONDS - started))
  if [ ! -f "$run/booted" ] && [ "$elapsed" -ge "$boot_timeout" ]; then
    problem="the virtual machine did not boot within $boot_timeout s"
  elif [ "$elapsed" -ge "$timeout" ]; then
    problem="the command did not finish within $timeout s; the virtual machine was stopped"
  fi
  if [ -n "$problem" ]; then
    kill -TERM "$machine" 2>/dev/null || true
    break
  fi
  sleep 0.2
done
wait "$machine" 2>/dev/null || true
wait "$follower" 2>/dev/null || true

if [ -z "$problem" ] && [ -f "$run/status" ]; then
  exit "$(cat "$run/status")"
fi
[ -n "$problem" ] || problem="the virtual machine stopped without an exit status"
{
  echo "kavrel-vm: $problem (accelerator: $accel)"
  if [ -s "$run/qemu.log" ]; then echo "--- QEMU:"; tail -n 20 "$run/qemu.log"; fi
  if [ -s "$run/console.log" ]; then
    # A panic's reason comes before its stack trace, which alone would fill the last lines.
    grep -m 1 -a "Kernel panic" "$run/console.log" || true
    echo "--- its console, last lines:"
    tail -n 30 "$run/console.log"
  fi
} >&2
exit 125
