#!/bin/sh
# Runs one Windows program of the test build in the shared prefix: run-wine.sh PREFIX PROGRAM [ARGS]
set -eu
export WINEPREFIX="$1" WINEARCH=win32 WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
shift
exec wine "$@"
