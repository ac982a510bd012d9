#!/usr/bin/env bash
# The Windows build's tests under wine: the console tests through CTest
# (CMAKE_CROSSCOMPILING_EMULATOR), the real program's runs on a display, and
# the zip built again elsewhere to the same bytes. A failure in one part does
# not stop the others.
# Usage: windows_tests.sh [JOBS]   (after make windows windows-dist)
set -uo pipefail
jobs=${1:-8}
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build-windows
cd "$root"
cmake --build --preset windows -j "$jobs" --target windows_dist >/dev/null || exit 1
status=0
ctest --preset windows -j "$jobs" || status=1
# The console tests' wineserver must be gone before a window test starts.
WINEPREFIX=$(realpath "$build")/wine /usr/lib/wine/wineserver -w
"$root/tests/windows/windows_session_test.sh" "$build" "$root/build" || status=1
"$root/scripts/windows_reproducible.sh" "$jobs" || status=1
exit $status
