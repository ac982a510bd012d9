#!/usr/bin/env bash
# make dev: runs the development program (quillet_dev) from the repository
# root and rebuilds the game library whenever a file under game/ changes; the
# program notices the new library by itself and swaps it in.
# Usage: dev_loop.sh [BUILD_DIR]   (default: build; already configured)
#
# The program replaces this shell (exec), so it keeps this process id; the
# watcher runs beside it and ends within a second of the program's end.
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
program=$build/quillet_dev
library=$build/libquillet_game.so
[ -x "$program" ] || { echo "dev_loop.sh: $program is not built (make dev builds it)" >&2; exit 1; }
command -v inotifywait >/dev/null || { echo "dev_loop.sh: inotifywait missing (Debian: inotify-tools)" >&2; exit 1; }

main=$$
log=$build/dev_rebuild.log
# One line of the watcher into $name, if one begins within $1 seconds. A
# timeout can cut a line on a busy machine; its rest is read without one.
next_event() {
  name=""
  local rest
  IFS= read -r -t "$1" name <&3 && return 0
  [ -n "$name" ] || return 1
  IFS= read -r rest <&3 || true
  name=$name$rest
}

(
  exec 3< <(exec inotifywait -m -q -r -e close_write,moved_to,create,delete --format '%w%f' game)
  watcher=$!
  while kill -0 "$main" 2>/dev/null; do
    next_event 1 || continue
    # Editors and tools write in bursts (a temporary file, the file, a
    # rename): one build for the burst, named after a source file in it.
    changed=""
    while :; do
      case "$name" in *.cpp | *.h) [ -n "$changed" ] || changed=$name ;; esac
      next_event 0.2 || break
    done
    [ -n "$changed" ] || continue
    echo "dev: $changed changed, rebuilding $library"
    start=$(date +%s%N)
    if cmake --build "$build" -j "$(nproc)" --target quillet_game_shared >"$log" 2>&1; then
      echo "dev: rebuilt $library in $((($(date +%s%N) - start) / 1000000)) ms"
    else
      echo "dev: the build failed, the old game code runs on:"
      grep -E 'error|Error' "$log" | head -20 || true
    fi
  done
  kill "$watcher" 2>/dev/null || true
) &

exec "$program" "$library"
