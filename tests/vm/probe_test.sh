#!/bin/bash
# The 32-bit probe tells the truth:
#   agree     it agrees with the fact it stands for: an i386 program (Wine's 32-bit loader) runs
#             here exactly when the probe says yes (that it says yes where 32-bit code runs is
#             also checked inside the virtual machine, by the runner's test);
#   emulator  an i386 binfmt_misc emulator, which starts i386 programs though Wine cannot work,
#             does not change its answer (in a binfmt_misc instance of a user namespace of its own,
#             so nothing outside sees the emulator; skipped, status 77, where the kernel has none);
#   failures  a probe that dies or cannot be built is reported with its cause, never as "no".
#   probe_test.sh CASE PROBE_DIR SCRATCH_DIR
set -u
case_name=$1
probe_dir=$2
here=$(cd "$(dirname "$0")" && pwd)
can_run=$here/../../tools/vm/can-run-32bit.sh
loader=/usr/lib/wine/wine
mkdir -p "$3"
work=$(mktemp -d "$3/probe-$case_name.XXXXXX")
trap 'rm -rf "$work"' EXIT

fail() {
  echo "FAIL: $*"
  exit 1
}

# The probe's answer: 0 yes, 1 no; anything else fails the test.
probe_answer() {
  "$can_run" "$probe_dir"
  local answer=$?
  [ "$answer" -le 1 ] || fail "the probe could not tell (status $answer)"
  return "$answer"
}

# 0 when Wine's 32-bit loader starts, 1 when the kernel refuses it; anything else fails the test.
loader_starts() {
  "$loader" --version >/dev/null 2>&1
  case $? in
    0) return 0 ;;
    126) return 1 ;;
    *) fail "$loader --version ended with an unexpected status" ;;
  esac
}

# An i386 binfmt_misc handler registered on this machine makes every i386 program start.
emulator_registered() {
  grep -l "^magic 7f454c4601010100000000000000000002000300" /proc/sys/fs/binfmt_misc/* 2>/dev/null |
    xargs -r grep -lx enabled | grep -q .
}

[ -x "$loader" ] || fail "$loader (package wine32) is missing"
case $case_name in
  agree)
    probe_answer
    probe=$?
    if emulator_registered; then
      echo "skipped: an i386 binfmt_misc emulator is registered here, so an i386 program starts whatever the kernel can do (probe: $probe)"
      exit 77
    fi
    loader_starts
    starts=$?
    echo "probe: $probe, Wine's 32-bit loader: $starts (0 = runs 32-bit programs)"
    [ "$probe" = "$starts" ] || fail "the probe and the i386 program disagree"
    echo "ok: the probe and the i386 program agree"
    ;;
  emulator)
    probe_answer
    outside=$?
    printf '#!/bin/sh\nexit 0\n' > "$work/emulator"
    chmod +x "$work/emulator"
    probe=$(cd "$probe_dir" && pwd)/ia32-probe
    # The user namespace's own binfmt_misc, with only the stand-in emulator registered in it.
    unshare --user --map-root-user --mount sh -c '
      mount -t binfmt_misc binfmt_misc /proc/sys/fs/binfmt_misc 2>/dev/null || exit 77
      printf ":kavrel-i386:M::\\x7fELF\\x01\\x01\\x01\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x00\\x02\\x00\\x03\\x00:\\xff\\xff\\xff\\xff\\xff\\xfe\\xfe\\x00\\xff\\xff\\xff\\xff\\xff\\xff\\xff\\xff\\xfe\\xff\\xff\\xff:%s:" "$1" \
        > /proc/sys/fs/binfmt_misc/register || exit 3
      "$2" --version >/dev/null 2>&1 || exit 4
      "$3" > /dev/null
      exit $?' - "$work/emulator" "$loader" "$probe"
    inside=$?
    case $inside in
      77) echo "skipped: this kernel gives a user namespace no binfmt_misc of its own (Linux 6.7 and later do)"; exit 77 ;;
      3) fail "the stand-in emulator could not be registered" ;;
      4) fail "an i386 program did not start under the stand-in emulator" ;;
    esac
    echo "probe without an emulator: $outside; with an i386 emulator registered: $inside"
    [ "$inside" = "$outside" ] || fail "the emulator changed the probe's answer"
    echo "ok: the emulator starts i386 programs and the probe's answer stands"
    ;;
  failures)
    # A probe that dies: its signal is named and the answer is "unknown" (2), not "no" (1).
    mkdir "$work/dying"
    printf '#!/bin/sh\nkill -SEGV $$\n' > "$work/dying/ia32-probe"
    chmod +x "$work/dying/ia32-probe"
    touch -r "$here/../../tools/vm/ia32_probe.c" -d "+1 day" "$work/dying/ia32-probe" 2>/dev/null ||
      touch -d tomorrow "$work/dying/ia32-probe"
    "$can_run" "$work/dying" 2>"$work/said"
    status=$?
    cat "$work/said"
    [ "$status" = 2 ] || fail "a dying probe gave status $status, not 2"
    grep -q "killed by signal SEGV" "$work/said" || fail "the probe's death was not named"
    # A probe that cannot be built says so, with the compiler's words.
    printf '#!/bin/sh\necho "compiler says no" >&2\nexit 1\n' > "$work/no-compiler"
    chmod +x "$work/no-compiler"
    CC=$work/no-compiler "$can_run" "$work/unbuilt" 2>"$work/said"
    status=$?
    cat "$work/said"
    [ "$status" = 2 ] || fail "a probe that could not be built gave status $status, not 2"
    grep -q "compiler says no" "$work/said" && grep -q "could not be built" "$work/said" ||
      fail "the build failure was not reported with its cause"
    echo "ok: a probe that dies or cannot be built is reported, not read as no"
    ;;
  *) fail "unknown case $case_name" ;;
esac
