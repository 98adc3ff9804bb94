#!/bin/bash
# Runs one command inside a virtual machine that shares this machine's root filesystem, for
# machines whose kernel cannot execute 32-bit programs: Debian's kernel in QEMU can. The command
# sees the same files, working directory and environment; its output streams here as it comes
# and its exit status is this script's. A machine that does not boot, hangs or stops without a
# status ends with a message and status 125.
#   run.sh VM_DIR [--timeout SECONDS] [--boot-timeout SECONDS] [--tmpfs DIR]... -- COMMAND [ARGS...]
# --tmpfs mounts a fresh tmpfs over DIR inside the machine (faster than the shared filesystem for
# scratch such as a Wine prefix; nothing written there comes back).
set -euo pipefail
vm=$(cd "$1" && pwd)
shift
timeout=3600
boot_timeout=300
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

fail() {
  echo "kavrel-vm: $*" >&2
  exit 125
}
[ -f "$vm/ready" ] || fail "$vm is not prepared (tools/vm/prepare.sh)"
qemu=$(command -v qemu-system-x86_64) || fail "qemu-system-x86_64 is missing (package qemu-system-x86)"
virtiofsd=/usr/lib/qemu/virtiofsd
[ -x "$virtiofsd" ] || fail "$virtiofsd is missing (package qemu-system-x86)"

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

"$virtiofsd" --socket-path="$sockets/fs" -o source=/ -o sandbox=chroot -o cache=always \
  </dev/null >"$run/virtiofsd.log" 2>&1 &
pids+=($!)
for _ in $(seq 100); do [ -S "$sockets/fs" ] && break; sleep 0.05; done
[ -S "$sockets/fs" ] || { cat "$run/virtiofsd.log" >&2; fail "virtiofsd did not start"; }

cpus=$(nproc)
[ "$cpus" -gt 8 ] && cpus=8
memory=4096
if [ -w /dev/kvm ]; then
  accel=(-accel kvm -cpu host)
else
  # SMAP off: with it, QEMU 7.2's emulation oopses the guest kernel at a 32-bit iret.
  accel=(-accel tcg,thread=multi -cpu max,smap=off,la57=off)
fi
"$qemu" -machine q35 "${accel[@]}" -smp "$cpus" -m "$memory" -nodefaults -display none -no-reboot \
  -object memory-backend-memfd,id=memory,size=${memory}M,share=on -numa node,memdev=memory \
  -chardev socket,id=shared-root,path="$sockets/fs" -device vhost-user-fs-pci,chardev=shared-root,tag=kavrel-root \
  -serial file:"$run/console.log" -monitor none \
  -kernel "$vm/vmlinuz" -initrd "$vm/initramfs.cpio" \
  -append "console=ttyS0 rdinit=/init panic=-1 mitigations=off tsc=reliable quiet kavrel.run=$run" \
  </dev/null >"$run/qemu.log" 2>&1 &
machine=$!
pids+=("$machine")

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
  sleep 1
done
wait "$machine" 2>/dev/null || true
wait "$follower" 2>/dev/null || true

if [ -z "$problem" ] && [ -f "$run/status" ]; then
  exit "$(cat "$run/status")"
fi
[ -n "$problem" ] || problem="the virtual machine stopped without an exit status"
{
  echo "kavrel-vm: $problem"
  if [ -s "$run/qemu.log" ]; then echo "--- QEMU:"; tail -n 20 "$run/qemu.log"; fi
  if [ -s "$run/console.log" ]; then
    # A panic's reason comes before its stack trace, which alone would fill the last lines.
    grep -m 1 -a "Kernel panic" "$run/console.log" || true
    echo "--- its console, last lines:"
    tail -n 30 "$run/console.log"
  fi
} >&2
exit 125
