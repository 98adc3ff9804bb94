#!/bin/sh
# Creates (start) or tears down (stop) the Wine prefix that the Windows tests share in one run:
# a prefix of KAVREL_WINE_ARCH's Windows (wine-env.sh) with the null graphics driver, so message boxes are real windows without X,
# and a persistent wineserver so each program starts quickly.
set -eu
prefix=$1
action=$2
. "$(dirname "$0")/wine-env.sh"
kavrel_wine_env "$prefix"
case "$action" in
  start)
    if [ ! -f "$prefix/.kavrel-ready" ]; then
      [ -d "$prefix" ] && wineserver -k 2>/dev/null || true
      # Emptied rather than removed: the folder may be a mount point of its own.
      mkdir -p "$prefix"
      find "$prefix" -mindepth 1 -delete
      "$KAVREL_WINE" wineboot -i >/dev/null 2>&1
      "$KAVREL_WINE" reg add 'HKCU\Software\Wine\Drivers' /v Graphics /d null /f >/dev/null 2>&1
      wineserver -w
      touch "$prefix/.kavrel-ready"
    fi
    # A server still running for the prefix (an interrupted run's, with its programs) would make
    # the persistent one refuse to start: end it and wait until it has gone.
    wineserver -k </dev/null >/dev/null 2>&1 || true
    wineserver -w </dev/null >/dev/null 2>&1
    # The server and the services the first program starts must not hold a test's output open,
    # or CTest waits for them; start them here with no output at all.
    wineserver -p </dev/null >/dev/null 2>&1
    "$KAVREL_WINE" cmd /c exit </dev/null >/dev/null 2>&1
    ;;
  stop)
    wineserver -k || true
    ;;
esac
