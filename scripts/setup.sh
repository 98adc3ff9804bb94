#!/bin/sh
# Installs what building and testing need, when missing, on Debian 12 as root: the 32-bit and
# 64-bit mingw-w64 compilers, 32-bit and 64-bit Wine, CMake, GoogleTest sources, the JDK's JNI
# headers, and LIRC's signal tools and remote definitions (for the real-signal tests and the
# demonstration), clang with its libFuzzer runtime (for the fuzzers), and QEMU for the virtual
# machine that runs the 32-bit Windows side where this machine cannot execute 32-bit programs (its
# kernel is fetched when first needed).
set -eu
install_missing() {
  missing=""
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing="$missing $p"
  done
  [ -z "$missing" ] && return 0
  echo "Installing:$missing"
  if [ "$(id -u)" != 0 ]; then
    echo "setup needs root to install packages" >&2
    exit 1
  fi
  dpkg --print-foreign-architectures | grep -qx i386 || dpkg --add-architecture i386
  apt-get update -q
  DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends $missing
}

install_missing cmake make gcc g++ libc6-dev googletest g++-mingw-w64-i686 binutils-mingw-w64-i686 wine wine32:i386 \
  g++-mingw-w64-x86-64 binutils-mingw-w64-x86-64 wine64 openjdk-17-jdk-headless lirc lirc-compat-remotes qemu-system-x86 cpio clang libclang-rt-14-dev
