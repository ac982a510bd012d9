#!/usr/bin/env bash
# The Windows build under wine beside the Linux build, measured the same way
# in the same run, on the current display: start-up (launch to the game's
# window shown) and the steady CPU share while playing (z pressed, then the
# game's process, and wineserver's for the Windows build, over a window of
# STEADY_SECONDS). The pacer decides the share, so this measures it rather
# than assert it. Prints, for NAME in linux and windows:
#   windows startup NAME MEDIAN_MS RUNS
#   windows share NAME MEDIAN_PERCENT RUNS
# Usage: bench_windows.sh LINUX_BUILD WINDOWS_BUILD   (runs WINDOWS_RUNS, default 5)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
linux=$(realpath "$1")
windows=$(realpath "$2")
runs=${WINDOWS_RUNS:-5}
seconds=${STEADY_SECONDS:-10}
prefix=$windows/wine
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export XDG_DATA_HOME=$scratch/data XDG_CONFIG_HOME=$scratch/config
# No sound card: wine's WASAPI plays into ALSA's null device.
export HOME=$scratch
printf 'pcm.!default { type null }\n' >"$scratch/.asoundrc"
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}

ticks() { # PID...: utime + stime, in clock ticks
  local total=0 pid
  for pid in "$@"; do
    [ -r "/proc/$pid/stat" ] || continue
    total=$((total + $(sed 's/^.*) //' "/proc/$pid/stat" | awk '{ print $12 + $13 }')))
  done
  echo "$total"
}
now_ms() { date +%s%3N; }

one_run() { # NAME: prints "startup MS" and "share PERCENT"
  local name=$1 pid window="" started shown
  rm -rf "$scratch/data" "$scratch/config"
  if [ "$name" = windows ]; then
    /usr/lib/wine/wineserver -w 2>/dev/null || true
    # wine takes APPDATA from the profile's registry: the run's own folder.
    WINEPREFIX=$prefix "$root/scripts/wine_run.sh" "$prefix" "$windows/deps/bin" reg add \
      'HKCU\Volatile Environment' /v APPDATA /d "Z:${scratch//\//\\}\\data" /f >/dev/null 2>&1
    started=$(now_ms)
    (cd "$root" && exec "$root/scripts/wine_run.sh" "$prefix" "$windows/deps/bin" "$windows/quillet.exe") \
      >/dev/null 2>&1 &
  else
    started=$(now_ms)
    (cd "$root" && exec "$linux/quillet") >/dev/null 2>&1 &
  fi
  pid=$!
  for _ in $(seq 2000); do
    window=$(xdotool search --onlyvisible --name '^Quillet$' 2>/dev/null | head -1 || true)
    [ -n "$window" ] && break
    sleep 0.01
  done
  shown=$(now_ms)
  [ -n "$window" ] || { echo "bench_windows: $name showed no window" >&2; kill "$pid" 2>/dev/null; return 1; }
  echo "startup $((shown - started))"
  # The game pauses while its window is away: a player's has the focus.
  xdotool windowfocus --sync "$window" 2>/dev/null || true
  xdotool keydown --window "$window" z && sleep 0.2 && xdotool keyup --window "$window" z
  sleep 2
  local watched=("$pid")
  [ "$name" = windows ] && watched+=($(pgrep -f "^/usr/lib/wine/wineserver" || true))
  local c0 t0 c1 t1
  c0=$(ticks "${watched[@]}"); t0=$(now_ms)
  sleep "$seconds"
  c1=$(ticks "${watched[@]}"); t1=$(now_ms)
  awk -v c=$((c1 - c0)) -v t=$((t1 - t0)) -v hz="$(getconf CLK_TCK)" 'BEGIN { printf "share %.2f\n", 100 * c / hz / (t / 1000) }'
  xdotool key --window "$window" Escape 2>/dev/null || true
  for _ in $(seq 100); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  kill "$pid" 2>/dev/null || true
  wait "$pid" 2>/dev/null || true
}

for _ in $(seq "$runs"); do
  for name in linux windows; do
    one_run "$name" | sed "s/^/$name /"
  done
done >"$scratch/runs.txt"
awk -v runs="$runs" '
  { n = ++count[$1, $2]; value[$1, $2, n] = $3 }
  function median(name, what,    k, i, j, t, v) {
    k = count[name, what]
    for (i = 1; i <= k; ++i) v[i] = value[name, what, i]
    for (i = 2; i <= k; ++i) for (j = i; j > 1 && v[j] < v[j - 1]; --j) { t = v[j]; v[j] = v[j - 1]; v[j - 1] = t }
    return k % 2 ? v[(k + 1) / 2] : (v[k / 2] + v[k / 2 + 1]) / 2
  }
  END {
    split("linux windows", names, " ")
    for (i = 1; i <= 2; ++i) {
      printf "windows startup %s %.1f %d\n", names[i], median(names[i], "startup"), count[names[i], "startup"]
      printf "windows share %s %.2f %d\n", names[i], median(names[i], "share"), count[names[i], "share"]
    }
  }' "$scratch/runs.txt"
