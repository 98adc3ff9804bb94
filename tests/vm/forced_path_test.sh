#!/bin/sh
# KAVREL_VM=1 sends the Windows tests through the virtual machine even where this machine could run
# them itself, and they pass there. They run from a copy of the CTest tree, so that the inner CTest
# writes its results beside the copy and not over those of the CTest that runs this test.
#   forced_path_test.sh BUILD_DIR SCRATCH_DIR CTEST_REGEX
set -eu
if [ "${KAVREL_VM:-}" != 1 ]; then
  echo "skipped: the forced run through the virtual machine is made where KAVREL_VM=1 asks for it"
  exit 77
fi
build=$1
regex=$3
here=$(cd "$(dirname "$0")" && pwd)
mkdir -p "$2"
copy=$(mktemp -d "$2/forced.XXXXXX")
trap 'rm -rf "$copy"' EXIT
(cd "$build" && find . -name CTestTestfile.cmake -not -path './windows/*' | cpio -pdm --quiet "$copy")
cd "$copy"
KAVREL_VM=1 "$here/../../scripts/windows-tests.sh" -R "$regex" 2>&1 | tee "$copy/out"
grep -q "The Windows tests run in a virtual machine" "$copy/out" || { echo "FAIL: the tests did not go to the virtual machine"; exit 1; }
grep -q "^100% tests passed, 0 tests failed out of [1-9]" "$copy/out" || { echo "FAIL: the Windows tests did not all pass there"; exit 1; }
echo "ok: the Windows tests ran and passed in the virtual machine"
