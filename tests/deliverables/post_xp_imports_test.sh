#!/bin/sh
# check-deliverables fails a product binary that imports functions Windows XP SP3 lacks, naming
# each with the DLL it comes from, and only for that: dist/ with its vanta.dll swapped for one
# with the same exports that calls such functions.
#   post_xp_imports_test.sh CHECK_DELIVERABLES DIST_DIR NEWER_CALLS_VANTA_DLL
set -eu
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$2"/*.dll "$2"/*.exe "$work/"
cp "$3" "$work/vanta.dll"
status=0
"$1" "$work" > "$work/out" || status=$?
cat "$work/out"
fail() {
  echo "FAIL: $*"
  exit 1
}
[ "$status" = 1 ] || fail "exit status $status, not 1"
grep -q "^vanta\.dll .* FAILED$" "$work/out" || fail "vanta.dll passed"
[ "$(grep -c " FAILED$" "$work/out")" = 1 ] || fail "a deliverable other than vanta.dll failed"
for problem in "GetTickCount64 from KERNEL32.dll, which Windows XP SP3 lacks (0x0600)" \
               "InitializeSRWLock from KERNEL32.dll, which Windows XP SP3 lacks (0x0600)" \
               "RegGetValueW from ADVAPI32.dll, which Windows XP SP3 lacks (0x0502)"; do
  grep -qxF "    imports $problem" "$work/out" || fail "not reported: $problem"
done
! grep "^    " "$work/out" | grep -v "which Windows XP SP3 lacks" || fail "problems other than its imports"
grep -q "^Checked for the [0-9]* functions Windows XP SP3 lacks (.*): .*vanta\.dll" "$work/out" || fail "no line says what was checked"
echo "ok: the imports Windows XP SP3 lacks were found and named"
