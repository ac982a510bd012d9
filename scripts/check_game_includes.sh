#!/usr/bin/env bash
# Keeps the dependency arrows pointing one way, by what each source really
# reaches through its includes:
# - the game library reaches no SDL or OpenGL header (it gets no SDL/GL
#   include directories, but <SDL2/SDL.h> or <GL/gl.h> would still be found
#   in /usr/include);
# - game/ (every subfolder) reaches nothing of the repository outside itself
#   but the contract (platform/game_platform.h), the face
#   (platform/game_entry.h) and renderer/draw_command.h;
# - platform/ (every subfolder) reaches nothing of game/: what crosses is in
#   the face, platform/game_entry.h;
# - renderer/ and audio/ reach nothing of platform/ but the contract header,
#   and nothing of game/: the platform is their caller, not their floor;
# - the files directly in platform/, which every build shares, reach no SDL
#   header: SDL belongs to platform/sdl/;
# - the browser's platform/web/ includes nothing of the desktop's
#   platform/sdl/;
# - no product folder (game/, renderer/, audio/, platform/ and its
#   subfolders) includes anything of tools/: the tools build on the product,
#   never the other way round.
set -euo pipefail
cxx=$1 root=$2 stamp=$3
status=0
# The headers a file reaches, one per line; missing ones (SDL's, found
# through pkg-config at build time) are listed as named and not followed.
declare -A reached_cache
reached() {
  if [ -z "${reached_cache[$1]+set}" ]; then
    reached_cache[$1]=$("$cxx" -std=c++17 -x c++ -I"$root" -M -MG "$1" 2>/dev/null | tr -s ' \\' '\n\n' | sed '1d;/^$/d' || true)
  fi
  [ -z "${reached_cache[$1]}" ] || printf '%s\n' "${reached_cache[$1]}"
}
# The repository's files among them, relative to the root, the file itself
# left out.
reached_in_tree() {
  reached "$1" | sed -n "s|^$root/||p" | grep -vxF "${1#$root/}" || true
}
for src in "$root"/game/*.cpp "$root"/game/draw/*.cpp "$root"/game/world_data/*.cpp; do
  [ -e "$src" ] || continue
  if reached "$src" | grep -Eq '/(SDL2|GL)/|^SDL'; then
    echo "error: ${src#$root/} includes an SDL or OpenGL header; the game sees only the contract" >&2
    status=1
  fi
done
while IFS= read -r -d '' src; do
  bad=$(reached_in_tree "$src" | grep -Ev '^game/' |
    grep -Evx 'platform/game_platform\.h|platform/game_entry\.h|renderer/draw_command\.h' || true)
  if [ -n "$bad" ]; then
    echo "error: ${src#$root/} reaches $(echo "$bad" | paste -sd ' '); game/ reaches nothing outside itself but the contract (platform/game_platform.h), the face (platform/game_entry.h) and renderer/draw_command.h" >&2
    status=1
  fi
done < <(find "$root"/game \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z)
while IFS= read -r -d '' src; do
  bad=$(reached_in_tree "$src" | grep -E '^game/' || true)
  if [ -n "$bad" ]; then
    echo "error: ${src#$root/} reaches $(echo "$bad" | paste -sd ' '); platform/ reaches nothing of game/: what crosses is in the face, platform/game_entry.h" >&2
    status=1
  fi
done < <(find "$root"/platform \( -name '*.cpp' -o -name '*.h' \) -print0 | sort -z)
for src in "$root"/renderer/*.cpp "$root"/renderer/*.h "$root"/audio/*.cpp "$root"/audio/*.h; do
  [ -e "$src" ] || continue
  bad=$(reached "$src" | grep -E "^($root/)?(platform/|game/)" | grep -Ev "^($root/)?platform/game_platform\.h$" || true)
  if [ -n "$bad" ]; then
    echo "error: ${src#$root/} reaches $(echo "${bad//$root\//}" | paste -sd ' '); renderer/ and audio/ may include only platform/game_platform.h of the platform and nothing of the game" >&2
    status=1
  fi
done
for src in "$root"/platform/*.cpp "$root"/platform/*.h; do
  [ -e "$src" ] || continue
  bad=$(reached "$src" | grep -E '/SDL2/|^SDL' || true)
  if [ -n "$bad" ]; then
    # The first SDL header it reaches is the one to look for; the rest follow from it.
    more=$(($(echo "$bad" | wc -l) - 1))
    echo "error: ${src#$root/} reaches $(echo "$bad" | head -n 1)$([ $more -gt 0 ] && echo " (and $more more SDL headers)"); platform/ holds what every build shares, SDL only platform/sdl/" >&2
    status=1
  fi
done
for src in "$root"/platform/web/*.cpp "$root"/platform/web/*.h; do
  [ -e "$src" ] || continue
  while IFS=: read -r line text; do
    echo "error: ${src#$root/}:$line: $text: the browser's platform includes nothing of platform/sdl/" >&2
    status=1
  done < <(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"platform/sdl/' "$src" || true)
done
while IFS= read -r -d '' src; do
  while IFS=: read -r line text; do
    echo "error: ${src#$root/}:$line: $text: a product folder includes nothing of tools/" >&2
    status=1
  done < <(grep -nE '^[[:space:]]*#[[:space:]]*include[[:space:]]*["<](\.\./)*tools/' "$src" || true)
done < <(find "$root"/game "$root"/renderer "$root"/audio "$root"/platform -name '*.cpp' -print0 -o -name '*.h' -print0)
[ $status -eq 0 ] && touch "$stamp"
exit $status
