#!/usr/bin/env bash
# Input latency on the desktop: an XTEST key press (xdotool) to the first
# swap whose picture changed, for the game and for its floor program
# (bench/floor_window.cpp looping: sleep, poll, clear to a colour picked by
# the last key), in the same run. bench/latency_probe.cpp, preloaded into
# both the program and xdotool, writes the time of every press and of every
# swap whose frame differs from the one before (read back before the swap).
# Needs an X display with no other window taking the keys (make bench runs
# it under its own Xvfb); called by scripts/bench.sh from the repository
# root.
#
#   LATENCY_PRESSES (default 21)  presses of each program and scene
#   LATENCY_GAME (default $BUILD/quillet)  the game program to measure
#   LATENCY_BEFORE (default none)  another build of the game, measured in the
#                                  same run under the name "before" (to set
#                                  a change beside what it changed)
#
# Two scenes: walk (the game playing, standing; Right and Left in turn, each
# held 0.25 s, then 2 s for the camera to come to rest) and title z (a fresh start of each
# program per press: z on the title screen, or on the floor's first colour).
# A press counts only when the picture had not changed for the 500 ms before
# it, so that the change it is paired with is its own. A third scene,
# walk_vsync, walks again where the swap waits for the vertical sync (the
# probe's QUILLET_LATENCY_VSYNC): Xvfb's does not, so the loop's other way of
# pacing, the measured wait before polling, is measured there. Prints, per
# program and scene, "latency SCENE PROGRAM MEDIAN_MS COUNTED PRESSES
# MISSED_VSYNCS" and the samples.
set -euo pipefail
BUILD=${BUILD:-build-bench}
BENCH=$BUILD/bench
PRESSES=${LATENCY_PRESSES:-21}
GAME=${LATENCY_GAME:-$PWD/$BUILD/quillet}
FLOOR=$PWD/$BENCH/quillet_bench_floor_window
PROBE=$PWD/$BENCH/libquillet_latency_probe.so
OUT=$(mktemp -d)
[ -n "${LATENCY_KEEP:-}" ] || trap 'rm -rf "$OUT"' EXIT
export XDG_DATA_HOME="$OUT/data" XDG_CONFIG_HOME="$OUT/config" HOME="$OUT/home"
mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$HOME"
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}

PID=""
VSYNC=0
start_program() {  # log, program: starts it preloaded, focuses its window
  QUILLET_LATENCY_VSYNC=$VSYNC QUILLET_LATENCY_FILE=$1 LD_PRELOAD=$PROBE QUILLET_FLOOR_LOOP=1 "$2" >"$OUT/program.txt" 2>&1 &
  PID=$!
  local window=""
  for _ in $(seq 200); do  # a loaded machine may take seconds to map it
    window=$(xdotool search --pid "$PID" --name '^Quillet$' 2>/dev/null | head -1 || true)
    [ -n "$window" ] && break
    sleep 0.1
  done
  [ -n "$window" ] || { echo "latency: $2 showed no window" >&2; return 1; }
  # The keys go through XTEST to whichever window has the focus: this one.
  xdotool windowfocus --sync "$window"
  sleep 1
}
stop_program() {
  kill -TERM "$PID" 2>/dev/null || true
  wait "$PID" 2>/dev/null || true
}
timed_key() {  # log, keydown|keyup, key: a press the probe times
  QUILLET_LATENCY_FILE=$1 LD_PRELOAD=$PROBE xdotool "$2" "$3"
}
pause_a_little() {  # seconds plus up to one frame, so presses fall anywhere in a frame
  sleep "$(awk -v s="$1" -v r="$RANDOM" 'BEGIN { printf "%.4f", s + (r % 1700) / 100000 }')"
}

walk() {  # name, program[, scene]
  local scene=${3:-walk}
  local log="$OUT/${scene}_$1.txt"
  : >"$log"
  start_program "$log" "$2"
  # Into play (the floor only changes colour), then let the jump land.
  xdotool keydown z && sleep 0.1 && xdotool keyup z
  sleep 1.5
  local key
  for i in $(seq "$PRESSES"); do
    key=Right
    [ $((i % 2)) = 0 ] && key=Left
    timed_key "$log" keydown "$key"
    pause_a_little 0.25
    timed_key "$log" keyup "$key"
    pause_a_little 2
  done
  stop_program
  pair_up "$scene" "$1" "$log"
}

title_z() {  # name, program
  local log="$OUT/title_$1.txt"
  : >"$log"
  for _ in $(seq "$PRESSES"); do
    start_program "$log" "$2"
    pause_a_little 0
    timed_key "$log" keydown z
    sleep 0.3
    timed_key "$log" keyup z
    stop_program
  done
  pair_up title_z "$1" "$log"
}

# Each press with the first change after it; a press that came within 500
# ms of a change is not counted.
pair_up() {  # scene, name, log
  awk -v scene="$1" -v name="$2" '
    $1 == "change" { if (pending) { ms[++n] = ($2 - pending) / 1e6; pending = 0 } last = $2 }
    $1 == "press" { ++presses; pending = ($2 - last > 500e6) ? $2 : 0 }
    $1 == "missed" { ++missed }
    END {
      for (i = 2; i <= n; ++i) for (j = i; j > 1 && ms[j] < ms[j - 1]; --j) { t = ms[j]; ms[j] = ms[j - 1]; ms[j - 1] = t }
      median = n ? (n % 2 ? ms[(n + 1) / 2] : (ms[n / 2] + ms[n / 2 + 1]) / 2) : 0
      printf "latency %s %s %.1f %d %d %d\n", scene, name, median, n, presses, missed
      printf "-- %s %s samples (ms):", scene, name; for (i = 1; i <= n; ++i) printf " %.1f", ms[i]; printf "\n"
    }' "$3"
}

echo "load average at start: $(cut -d' ' -f1-3 /proc/loadavg)"
# Game and floor in turn, so both see the same machine.
walk floor "$FLOOR"
walk quillet "$GAME"
[ -z "${LATENCY_BEFORE:-}" ] || walk before "$LATENCY_BEFORE"
title_z floor "$FLOOR"
title_z quillet "$GAME"
[ -z "${LATENCY_BEFORE:-}" ] || title_z before "$LATENCY_BEFORE"
# The same walk where the swap waits for the vertical sync, as the probe
# makes it: the loop's measured wait before polling, and the vertical syncs
# it missed ("missed", the last figure of the line).
VSYNC=1
walk floor "$FLOOR" walk_vsync
walk quillet "$GAME" walk_vsync
[ -z "${LATENCY_BEFORE:-}" ] || walk before "$LATENCY_BEFORE" walk_vsync
VSYNC=0
echo "load average at end: $(cut -d' ' -f1-3 /proc/loadavg)"
