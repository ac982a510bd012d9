#!/usr/bin/env bash
# Whether the player's zip is the same bytes from a second build in another
# folder (build-windows/reproduced). Not yet part of make test: on a fresh
# clone the two quillet.exe differ in the order of their import table (the
# same sections and sizes), while two builds in a long-used checkout agree;
# the cause is not found yet (docs/windows.md).
# Usage: windows_reproducible.sh [JOBS]   (after make windows-dist)
set -euo pipefail
jobs=${1:-8}
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build-windows
cd "$root"
# The player's zip is the same bytes from a second build in another folder.
repro=$build/reproduced
cmake -S "$root" -B "$repro" -DCMAKE_TOOLCHAIN_FILE="$root/cmake/mingw-w64-x86_64.cmake" \
  -DQUILLET_WINDOWS_DEPS="$(realpath "$build")/deps" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$repro" -j "$jobs" --target windows_dist >/dev/null
for zip in "$build"/quillet-windows-*.zip; do
  cmp "$zip" "$repro/$(basename "$zip")" || { echo "two builds gave different zips" >&2; exit 1; }
  echo "ok: two builds gave the same $(basename "$zip"): $(stat -c %s "$zip") bytes, sha256 $(sha256sum <"$zip" | cut -d' ' -f1)"
done
