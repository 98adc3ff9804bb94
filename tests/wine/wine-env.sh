# Sourced by the scripts that run Windows programs of the tests: kavrel_wine_env PREFIX exports the
# environment of that prefix and sets KAVREL_WINE to the loader to run programs with. The prefix's
# Windows follows KAVREL_WINE_ARCH: win32 (the default: 32-bit Wine) or win64, whose programs
# 64-bit Wine runs directly, even where the kernel cannot execute 32-bit code.
kavrel_wine_env() {
  export WINEPREFIX="$1" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml="
  case "${KAVREL_WINE_ARCH:-win32}" in
    win64)
      export WINEARCH=win64 WINELOADER=/usr/lib/wine/wine64
      KAVREL_WINE=/usr/lib/wine/wine64 ;;
    win32)
      export WINEARCH=win32
      KAVREL_WINE=wine ;;
    *)
      echo "KAVREL_WINE_ARCH must be win32 or win64, not $KAVREL_WINE_ARCH" >&2
      exit 2 ;;
  esac
}
