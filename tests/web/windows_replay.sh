#!/usr/bin/env bash
# The Windows replay tool under wine, called as the native one is: absolute
# paths become wine's Z: paths, and its CRLF lines plain ones.
# Usage: windows_replay.sh ARG...   (the build: build-windows/ of this checkout)
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$root/build-windows
args=()
for arg in "$@"; do
  case $arg in
    /*) args+=("Z:${arg//\//\\}") ;;
    *) args+=("$arg") ;;
  esac
done
"$root/scripts/wine_run.sh" "$build/wine" "$build/deps/bin" "$build/tools/replay/quillet_replay.exe" "${args[@]}" | tr -d '\r'
