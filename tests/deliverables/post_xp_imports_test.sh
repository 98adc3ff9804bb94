#!/bin/sh
# check-deliverables fails a product binary that imports functions the oldest Windows of its width
# lacks, naming each with the DLL it comes from, and only for that: dist/ with the vanta.dll of one
# set swapped for one with the same exports that calls such functions. XP x64 has RegGetValueW,
# which 32-bit XP SP3 lacks.
#   post_xp_imports_test.sh CHECK_DELIVERABLES DIST_DIR x86|x64 NEWER_CALLS_VANTA_DLL
set -eu
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp -R "$2"/. "$work/"
case $3 in
  x86) file=vanta.dll windows="Windows XP SP3" ;;
  x64) file=x64/vanta.dll windows="Windows XP x64" ;;
  *) echo "usage: $0 CHECK_DELIVERABLES DIST_DIR x86|x64 NEWER_CALLS_VANTA_DLL" >&2; exit 2 ;;
esac
cp "$4" "$work/$file"
status=0
"$1" "$work" > "$work/out" || status=$?
cat "$work/out"
fail() {
  echo "FAIL: $*"
  exit 1
}
[ "$status" = 1 ] || fail "exit status $status, not 1"
grep -q "^$file .* FAILED$" "$work/out" || fail "$file passed"
[ "$(grep -c " FAILED$" "$work/out")" = 1 ] || fail "a deliverable other than $file failed"
reported() {
  grep -qxF "    imports $1 from $2, which $windows lacks ($3)" "$work/out"
}
reported GetTickCount64 KERNEL32.dll 0x0600 || fail "GetTickCount64 not reported"
reported InitializeSRWLock KERNEL32.dll 0x0600 || fail "InitializeSRWLock not reported"
if [ "$3" = x86 ]; then
  reported RegGetValueW ADVAPI32.dll 0x0502 || fail "RegGetValueW not reported"
else
  ! grep -F RegGetValueW "$work/out" || fail "RegGetValueW reported, which XP x64 has"
fi
! grep "^    " "$work/out" | grep -v "which $windows lacks" || fail "problems other than its imports"
grep -q "^Checked the $3 set for the [0-9]* functions $windows lacks (.*): .* $file" "$work/out" ||
  fail "no line says what was checked"
echo "ok: the imports $windows lacks were found and named"
