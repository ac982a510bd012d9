#!/usr/bin/env bash
# Whether the player's zip is the same bytes when built again from a copy of
# the sources in another folder, with the deps in a third: neither the
# checkout's nor the deps' folder may reach the exe (cmake/windows_build.cmake
# says how the import table is kept out of their reach).
# Usage: windows_reproducible.sh [JOBS]   (after make windows-dist)
set -euo pipefail
jobs=${1:-8}
root=$(cd "$(dirname "$0")/.." && pwd)
build=$root/build-windows
cd "$root"
zips=("$build"/quillet-windows-*.zip)
[ -f "${zips[0]}" ] || { echo "no zip in $build: run make windows-dist first" >&2; exit 1; }
again=$build/reproduced
rm -rf "$again"
mkdir -p "$again/src"
# The sources as this checkout has them, edits and new files included (a
# file deleted but not yet committed is left out, as the build leaves it).
(cd "$root" && git ls-files -z --cached --others --exclude-standard \
  | while IFS= read -r -d '' file; do [ ! -e "$file" ] || printf '%s\0' "$file"; done \
  | xargs -0 cp --parents -t "$again/src")
cmake -S "$again/src" -B "$again/build" \
  -DCMAKE_TOOLCHAIN_FILE="$again/src/cmake/mingw-w64-x86_64.cmake" \
  -DQUILLET_WINDOWS_DEPS="$(realpath "$build")/deps" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$again/build" -j "$jobs" --target windows_dist >/dev/null
status=0
for zip in "${zips[@]}"; do
  if cmp -s "$zip" "$again/build/$(basename "$zip")"; then
    echo "ok: two builds gave the same $(basename "$zip"): $(stat -c %s "$zip") bytes, sha256 $(sha256sum <"$zip" | cut -d' ' -f1)"
  else
    echo "two builds gave different zips: $zip and $again/build/$(basename "$zip")" >&2
    status=1
  fi
done
if [ $status -eq 0 ]; then
  # A wine started for the second build (its checks at configure time) goes
  # before its prefix does.
  [ ! -d "$again/build/wine" ] || WINEPREFIX=$again/build/wine /usr/lib/wine/wineserver -k 2>/dev/null || true
  rm -rf "$again"
fi
exit $status
