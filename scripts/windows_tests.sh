#!/usr/bin/env bash
# The Windows build's tests under wine: the console tests through CTest
# (CMAKE_CROSSCOMPILING_EMULATOR), then the real program's runs on a display.
# Usage: windows_tests.sh [JOBS]   (after make windows windows-dist)
set -euo pipefail
jobs=${1:-8}
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build-windows
cd "$root"
cmake --build --preset windows -j "$jobs" --target windows_dist >/dev/null
ctest --preset windows -j "$jobs"
# The console tests' wineserver must be gone before a window test starts.
WINEPREFIX=$(realpath "$build")/wine /usr/lib/wine/wineserver -w
if [ -x "$root/tests/windows/windows_session_test.sh" ]; then
  "$root/tests/windows/windows_session_test.sh" "$build" "$root/build"
fi
