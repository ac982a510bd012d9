#!/usr/bin/env bash
# Fails when any source of the game library reaches an SDL or OpenGL header.
# The library gets no SDL/GL include directories, but <SDL2/SDL.h> or
# <GL/gl.h> would still be found in /usr/include; this closes that door.
set -euo pipefail
cxx=$1 root=$2 stamp=$3
status=0
for src in "$root"/game/*.cpp "$root"/game/draw/*.cpp; do
  [ -e "$src" ] || continue
  deps=$("$cxx" -std=c++17 -I"$root" -M "$src" 2>/dev/null || true)
  if grep -Eq '/(SDL2|GL)/' <<<"$deps"; then
    echo "error: ${src#$root/} includes an SDL or OpenGL header; the game sees only the contract" >&2
    status=1
  fi
done
[ $status -eq 0 ] && touch "$stamp"
exit $status
