#!/usr/bin/env bash
# The Windows build's tests under wine: the console tests through CTest
# (CMAKE_CROSSCOMPILING_EMULATOR), then the real program's runs on a display.
# Usage: windows_tests.sh BUILD_DIR [JOBS]
set -euo pipefail
build=$1 jobs=${2:-8}
root=$(cd "$(dirname "$0")/.." && pwd)
ctest --test-dir "$build" --output-on-failure -j "$jobs" --repeat until-pass:2
# The console tests' wineserver must be gone before a window test starts.
WINEPREFIX=$(realpath "$build")/wine /usr/lib/wine/wineserver -w
if [ -x "$root/tests/windows/windows_session_test.sh" ]; then
  "$root/scripts/with_display.sh" "$root/tests/windows/windows_session_test.sh" "$build"
fi
