#!/bin/sh
# Writes the list of Windows system DLL functions that 32-bit Windows XP SP3 lacks, derived from
# mingw-w64's own headers and import libraries: a function is listed when the headers declare it
# for a newer _WIN32_WINNT but not for XP SP3, and the DLL's import library (32-bit or 64-bit)
# exports it. The few
# newer functions the headers declare whatever the version are named below. msvcrt.dll is not
# covered: its declarations do not depend on _WIN32_WINNT. Run it again when mingw-w64 changes:
#   tools/deliverables/list_post_xp_functions.sh > tools/deliverables/post_xp_functions.txt
set -eu
cc=${CC:-i686-w64-mingw32-gcc-win32}
libs=${MINGW_LIBS:-/usr/i686-w64-mingw32/lib}
libs64=${MINGW_LIBS64:-/usr/x86_64-w64-mingw32/lib}
dlls="kernel32 user32 advapi32 gdi32 shell32 shlwapi ole32 oleaut32 setupapi cfgmgr32 ws2_32 version"
levels="0x0502 0x0600 0x0601 0x0602 0x0603 0x0A00"

# Declared whatever the version, yet newer than 32-bit XP SP3, by Microsoft's documentation of each
# (minimum supported client): Windows XP x64 / Server 2003 (SP1), Windows 7, Windows 8.
unguarded="
advapi32 0x0502 RegGetValueA RegGetValueW RegDeleteKeyExA RegDeleteKeyExW
advapi32 0x0502 RegDisableReflectionKey RegEnableReflectionKey RegQueryReflectionKey
kernel32 0x0502 GetThreadId GetCurrentProcessorNumber SetThreadStackGuarantee ReOpenFile GetLargePageMinimum
kernel32 0x0502 Wow64DisableWow64FsRedirection Wow64RevertWow64FsRedirection
kernel32 0x0502 GetSystemFileCacheSize SetSystemFileCacheSize EnumSystemFirmwareTables GetSystemFirmwareTable
kernel32 0x0601 SetThreadErrorMode
kernel32 0x0602 GetSystemTimePreciseAsFileTime
"
# Declared from Vista on, yet XP SP3 brought them (Microsoft's documentation of each); the 64-bit
# Windows of XP's time (Server 2003's kernel) lacks them: Server 2008 is their oldest server.
in_xp_sp3="GetProcessDEPPolicy SetProcessDEPPolicy"

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cat > "$work/headers.c" <<'HEADERS'
#include <winsock2.h>
#include <ws2tcpip.h>
#include <windows.h>
#include <psapi.h>
#include <evntprov.h>
#include <aclapi.h>
#include <sddl.h>
#include <shellapi.h>
#include <shlobj.h>
#include <shlwapi.h>
#include <objbase.h>
#include <ole2.h>
#include <oleauto.h>
#include <setupapi.h>
#include <cfgmgr32.h>
#include <winver.h>
HEADERS

# The functions the headers declare with these definitions, one name a line.
declared() {
  "$cc" "$@" -fsyntax-only -aux-info "$work/aux" "$work/headers.c"
  sed -e 's|^/\*[^*]*\*/ *||' -n -e 's/^[^(]*[^A-Za-z0-9_(]\([A-Za-z_][A-Za-z0-9_]*\) (.*/\1/p' "$work/aux" | sort -u
}

# What a DLL exports by name, by its import libraries: 32-bit names are decorated, 64-bit ones not.
exports() {
  { i686-w64-mingw32-nm -g "$libs/lib$1.a" | sed -n 's/^.* I __imp__\([^@]*\).*/\1/p'
    x86_64-w64-mingw32-nm -g "$libs64/lib$1.a" | sed -n 's/^.* I __imp_\([A-Za-z_][A-Za-z0-9_]*\)$/\1/p'; } | sort -u
}

declared -D_WIN32_WINNT=0x0501 -DNTDDI_VERSION=NTDDI_WINXPSP3 -D_WIN32_IE=_WIN32_IE_XPSP2 > "$work/seen"
for level in $levels; do
  declared -D_WIN32_WINNT=$level | comm -23 - "$work/seen" > "$work/new.$level"
  sort -u "$work/seen" "$work/new.$level" -o "$work/seen"
done

for dll in $dlls; do
  exports $dll > "$work/exports"
  for level in $levels; do
    comm -12 "$work/new.$level" "$work/exports" | sed "s/^/$dll.dll /; s/\$/ $level/"
  done
done > "$work/found"
for name in $in_xp_sp3; do
  grep -q " $name " "$work/found" || { echo "$name: no longer found in the headers" >&2; exit 1; }
done
echo "$in_xp_sp3" | tr ' ' '\n' | sed 's/.*/ & /' | grep -vFf - "$work/found" > "$work/derived"
for name in $in_xp_sp3; do echo "kernel32.dll $name 0x0600 x64"; done >> "$work/derived"

echo "$unguarded" | while read -r dll level names; do
  [ -n "$dll" ] || continue
  exports $dll > "$work/exports"
  for name in $names; do
    grep -qx "$name" "$work/exports" || { echo "$name: not exported by lib$dll.a" >&2; exit 1; }
    ! grep -q " $name " "$work/derived" || { echo "$name: already found in the headers" >&2; exit 1; }
    echo "$dll.dll $name $level"
  done
done > "$work/named"

version=$(printf '#include <_mingw.h>\nv=__MINGW64_VERSION_MAJOR.__MINGW64_VERSION_MINOR.__MINGW64_VERSION_BUGFIX\n' |
  "$cc" -E -P - | sed -n 's/^v=//p' | tr -d ' ')
echo "# Functions of Windows system DLLs that 32-bit Windows XP SP3 lacks: DLL, function, the _WIN32_WINNT it came with;"
echo "# a fourth field limits an entry to binaries of that architecture."
echo "# Source: mingw-w64 $version headers and import libraries, by tools/deliverables/list_post_xp_functions.sh:"
echo "# declared for a newer _WIN32_WINNT but not for XP SP3, and exported by the DLL's import library;"
echo "# plus $(wc -l < "$work/named") that the headers declare at every version, less $(echo $in_xp_sp3 | wc -w) that XP SP3 has (but not XP x64); both named in the script."
sort -k1,1 -k2,2 "$work/derived" "$work/named"
