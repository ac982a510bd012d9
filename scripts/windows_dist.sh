#!/usr/bin/env bash
# The Windows player's zip: Quillet/ with quillet.exe (stripped), SDL2.dll and
# its licence, data/, README.txt and LICENSE.txt. The same inputs give the
# same bytes: files in a fixed order, one fixed date, no extra attributes.
# Usage: windows_dist.sh QUILLET_EXE DEPS SOURCE_DIR STAGE OUT.zip
set -euo pipefail
exe=$1 deps=$2 src=$3 stage=$4 out=$5
rm -rf "$stage" "$out"
mkdir -p "$stage/Quillet"
# strip writes the time into the PE header again: the header's time stamp
# and checksum go back to zero, as the linker left them.
zero_pe_stamp() {
  local at
  at=$(od -An -tu4 -j60 -N4 "$1" | tr -d ' ')
  printf '\0\0\0\0' | dd of="$1" bs=1 seek=$((at + 8)) conv=notrunc status=none
  printf '\0\0\0\0' | dd of="$1" bs=1 seek=$((at + 88)) conv=notrunc status=none
}
x86_64-w64-mingw32-strip -o "$stage/Quillet/quillet.exe" "$exe"
cp "$deps/bin/SDL2.dll" "$stage/Quillet/"
zero_pe_stamp "$stage/Quillet/quillet.exe"
zero_pe_stamp "$stage/Quillet/SDL2.dll"
cp "$deps/share/SDL2-LICENSE.txt" "$stage/Quillet/SDL2-LICENSE.txt"
cp -r "$src/data" "$stage/Quillet/data"
# Notepad reads either line ending; CR LF is what every Windows tool expects.
sed 's/$/\r/' "$src/packaging/windows/README.txt" >"$stage/Quillet/README.txt"
sed 's/$/\r/' "$src/LICENSE" >"$stage/Quillet/LICENSE.txt"
find "$stage" -type d -exec chmod 755 {} +
find "$stage" -type f -exec chmod 644 {} +
find "$stage" -exec touch -h -d '2000-01-01 00:00:00 UTC' {} +
out=$(realpath -m "$out")
cd "$stage"
find Quillet | LC_ALL=C sort | TZ=UTC zip -q -X -D -9 "$out" -@
echo "$out: $(stat -c %s "$out") bytes"
