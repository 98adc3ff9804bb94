#!/bin/sh
# Runs one Windows program of the test build in the shared prefix: run-wine.sh PREFIX PROGRAM [ARGS]
set -eu
. "$(dirname "$0")/wine-env.sh"
kavrel_wine_env "$1"
shift
exec "$KAVREL_WINE" "$@"
