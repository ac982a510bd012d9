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
# The player's zip is the same bytes from a second build in another folder.
repro=$build/reproduced
cmake -S "$root" -B "$repro" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
  -DQUILLET_WINDOWS_DEPS="$(realpath "$build")/deps" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$repro" -j "$jobs" --target windows_dist >/dev/null
for zip in "$build"/quillet-windows-*.zip; do
  cmp "$zip" "$repro/$(basename "$zip")" || { echo "two builds gave different zips" >&2; exit 1; }
  echo "ok: two builds gave the same $(basename "$zip"): $(stat -c %s "$zip") bytes, sha256 $(sha256sum <"$zip" | cut -d' ' -f1)"
done
# The console tests' wineserver must be gone before a window test starts.
WINEPREFIX=$(realpath "$build")/wine /usr/lib/wine/wineserver -w
if [ -x "$root/tests/windows/windows_session_test.sh" ]; then
  "$root/tests/windows/windows_session_test.sh" "$build" "$root/build"
fi
