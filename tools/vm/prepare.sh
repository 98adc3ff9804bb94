#!/bin/bash
# Makes what the test virtual machine boots, once, in VM_DIR: Debian's own kernel (only vmlinuz and
# the virtio and virtiofs modules, unpacked from the package rather than installed) and a small
# initramfs holding our init and those modules.
#   prepare.sh VM_DIR
set -euo pipefail
vm=$1
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$vm"
[ -f "$vm/ready" ] && [ "$vm/ready" -nt "$here/vm_init.c" ] && exit 0

# Each after those it depends on (their modinfo "depends=" lines).
modules="virtio_ring virtio virtio_pci_legacy_dev virtio_pci_modern_dev virtio_pci fuse virtiofs"

kernel_package=$(apt-cache depends linux-image-amd64 | sed -n 's/^ *Depends: \(linux-image-[^ ]*\)$/\1/p' | head -1)
[ -n "$kernel_package" ] || { echo "prepare.sh: no kernel package behind linux-image-amd64" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
echo "Preparing the test virtual machine: $kernel_package"
(cd "$work" && { apt-get download -q "$kernel_package" >/dev/null 2>&1 ||
  { apt-get update -q >/dev/null && apt-get download -q "$kernel_package" >/dev/null 2>&1; }; }) ||
  { echo "prepare.sh: cannot download $kernel_package" >&2; exit 1; }
dpkg-deb --fsys-tarfile "$work"/*.deb | tar -x -C "$work" --wildcards './boot/vmlinuz-*' './lib/modules/*/kernel/*.ko*'

mkdir -p "$work/initramfs/modules"
for m in $modules; do
  found=$(find "$work/lib/modules" -name "$m.ko" -o -name "$m.ko.xz" | head -1)
  [ -n "$found" ] || { echo "prepare.sh: $m.ko is not in $kernel_package" >&2; exit 1; }
  case $found in
    *.xz) xz -dc "$found" > "$work/initramfs/modules/$m.ko" ;;
    *) cp "$found" "$work/initramfs/modules/$m.ko" ;;
  esac
  echo "$m" >> "$work/initramfs/modules/order"
done
cc -static -O2 -Wall -o "$work/initramfs/init" "$here/vm_init.c"
(cd "$work/initramfs" && find . | cpio -o -H newc --quiet) > "$vm/initramfs.cpio"
cp "$work"/boot/vmlinuz-* "$vm/vmlinuz"
echo "$kernel_package" > "$vm/ready"
