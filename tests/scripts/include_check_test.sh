#!/usr/bin/env bash
# Each rule of scripts/check_game_includes.sh fires: a copy of the product
# folders passes the check, and the same copy with one bad include planted
# fails it with that rule's line and no other. A rule whose pattern drifts
# away from the tree would otherwise pass everything unseen.
#
#   include_check_test.sh CXX SOURCE_DIR SCRATCH_DIR
set -euo pipefail
cxx=$1 source_dir=$2 scratch=$3
check="$source_dir/scripts/check_game_includes.sh"
rm -rf "$scratch"
mkdir -p "$scratch/tree"
# The sources only, and none of the hidden files an editor (or the
# development program's test, saving game/camera.cpp) writes and renames
# while the copy is made.
(cd "$source_dir" && find game renderer audio platform tools -name '.*' -prune -o -type f \( -name '*.h' -o -name '*.cpp' \) -print0 |
  xargs -0 cp --parents -t "$scratch/tree")

failures=0
if ! "$check" "$cxx" "$scratch/tree" "$scratch/ok" 2>"$scratch/clean.txt" || [ ! -e "$scratch/ok" ]; then
  echo "the unchanged tree fails the check:"; cat "$scratch/clean.txt"
  failures=1
fi

# file | include planted after its first line | what the rule's line says
cases='game/camera.cpp|#include <GL/gl.h>|game/camera.cpp includes an SDL or OpenGL header
game/camera.cpp|#include "platform/start_up.h"|game/camera.cpp reaches platform/start_up.h platform/input_sources.h; game/ reaches nothing outside itself but
game/world_data/world_codec.cpp|#include "audio/mixer.h"|game/world_data/world_codec.cpp reaches audio/mixer.h; game/ reaches nothing outside itself but
platform/sdl/sdl_main.cpp|#include "game/world_data/saved_world.h"|platform/sdl/sdl_main.cpp reaches game/world_data/saved_world.h; platform/ reaches nothing of game/
platform/web/web_saved_world.cpp|#include "game/world_data/saved_world.h"|platform/web/web_saved_world.cpp reaches game/world_data/saved_world.h; platform/ reaches nothing of game/
renderer/draw_execution.cpp|#include "game/game_state.h"|renderer/draw_execution.cpp reaches
platform/fullscreen_toggle.cpp|#include <SDL.h>|platform/fullscreen_toggle.cpp reaches SDL.h
platform/web/web_keys.cpp|#include "platform/sdl/keyboard.h"|the browser'"'"'s platform includes nothing of platform/sdl/
platform/dev/looped_playback.cpp|#include "tools/replay/replay_runner.h"|a product folder includes nothing of tools/'
while IFS='|' read -r file include expected; do
  target="$scratch/tree/$file"
  cp "$target" "$scratch/original"
  sed -i "1a $include" "$target"
  rm -f "$scratch/stamp"
  if "$check" "$cxx" "$scratch/tree" "$scratch/stamp" 2>"$scratch/errors.txt"; then
    echo "$file with $include passes the check"
    failures=1
  elif [ -e "$scratch/stamp" ]; then
    echo "$file with $include: the check failed but left its stamp"
    failures=1
  elif [ "$(grep -c '^error: ' "$scratch/errors.txt")" -ne 1 ] || ! grep -qF "$expected" "$scratch/errors.txt"; then
    echo "$file with $include: expected one error saying \"$expected\", got:"; cat "$scratch/errors.txt"
    failures=1
  else
    echo "refused: $(cat "$scratch/errors.txt")"
  fi
  cp "$scratch/original" "$target"
done <<<"$cases"
exit $failures
