#!/usr/bin/env bash
# The real quillet.exe under wine on a display of its own, as a player runs
# it: the title drawn as the Linux build draws it (0 pixels differ), z and a
# walk change the picture, Escape ends it with status 0, the world and the
# log are in %APPDATA%\Quillet (a folder with letters of several scripts)
# and the next start continues that world; a save written by Windows loads
# in the Linux build and one written by Linux loads in Windows.
# Usage: windows_session_test.sh WINDOWS_BUILD [LINUX_BUILD]
# Shell, not GoogleTest: the GameSession harness (tests/e2e) is POSIX and
# X11 through and through, and wine needs its registry set per session.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(realpath "$1")
linux=$(realpath "${2:-$root/build}")
prefix=$build/wine
export WINEPREFIX=$prefix WINEDEBUG=-all
dlls=$build/deps/bin
run_wine() { "$root/scripts/wine_run.sh" "$prefix" "$dlls" "$@"; }
scratch=$(mktemp -d)
server=""
cleanup() {
  [ -n "$server" ] && kill "$server" 2>/dev/null || true
  [ -n "${QUILLET_KEEP_SCRATCH:-}" ] || rm -rf "$scratch"
}
trap cleanup EXIT
failures=0
check() {
  if eval "$2"; then echo "ok: $1"; else
    echo "FAILED: $1" >&2
    failures=$((failures + 1))
  fi
}

# A display of its own.
for n in $(seq 140 199); do [ -e /tmp/.X11-unix/X$n ] || break; done
Xvfb ":$n" -screen 0 1920x1080x24 -nolisten tcp >/dev/null 2>&1 &
server=$!
export DISPLAY=":$n"
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.1; done

# wine takes APPDATA from the profile's registry, whatever the environment
# says: the session's folder goes there.
app_data_unix="$scratch/Zoë Łukasz 日本"
mkdir -p "$app_data_unix"
app_data="Z:${app_data_unix//\//\\}"
run_wine reg add 'HKCU\Volatile Environment' /v APPDATA /d "$app_data" /f >/dev/null
quillet_dir="$app_data_unix/Quillet"
# No sound card: wine's WASAPI plays into ALSA's null device through the
# file plugin, which records the stream (found through the session's HOME).
export HOME=$scratch
printf 'pcm.!default { type file slave.pcm "null" file "%s" format "raw" }\n' "$scratch/sound.raw" >"$scratch/.asoundrc"

# WASAPI mixes in float32: the jump's int16 clip, converted by SDL (x/32768),
# must be in the stream whole, in both channels, sample for sample; int16
# written into a float buffer would be garbage.
heard_jump() {
  python3 - "$scratch/sound.raw" "$root/data/jump.wav" <<'PY'
import array, sys
stream = array.array("f")
raw = open(sys.argv[1], "rb").read()
stream.frombytes(raw[: len(raw) // 8 * 8])
clip = array.array("h", open(sys.argv[2], "rb").read()[44:])
lead = next(i for i, v in enumerate(clip) if v)
want = [v / 32768.0 for v in clip]
for frame in range(len(stream) // 2 - len(clip)):
    if stream[2 * frame] != want[lead] or frame < lead:
        continue
    start = frame - lead
    if all(stream[2 * (start + i)] == w and stream[2 * (start + i) + 1] == w for i, w in enumerate(want)):
        sys.exit(0)
sys.exit(1)
PY
}

game=""
start_game() { # EXE DIR [LAUNCHER...]
  # Each run on a wine of its own: whatever the last one left has ended,
  # and the session's APPDATA is set again in the new one.
  /usr/lib/wine/wineserver -w
  run_wine reg add 'HKCU\Volatile Environment' /v APPDATA /d "$app_data" /f >/dev/null
  local exe=$1 dir=$2
  shift 2
  (cd "$dir" && exec "$root/scripts/wine_run.sh" "$prefix" "$dlls" "$@" "$exe" >"$scratch/out.txt" 2>"$scratch/err.txt") &
  game=$!
  for _ in $(seq 300); do
    window=$(xdotool search --onlyvisible --name '^Quillet$' 2>/dev/null | head -1 || true)
    [ -n "$window" ] && return 0
    sleep 0.1
  done
  return 1
}
shot() { import -window "$window" "$scratch/$1.png"; }
wait_exit() {
  for _ in $(seq 150); do kill -0 "$game" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$game" 2>/dev/null; then
    kill -KILL "$game"
    wait "$game" 2>/dev/null || true
    return 1
  fi
  wait "$game"
}
# No window manager gives the focus: the keys' window takes it first.
key() {
  xdotool windowfocus "$window" 2>/dev/null || true
  xdotool keydown "$1"
  sleep "${2:-0.15}"
  xdotool keyup "$1"
}

check "the game's window appears" "start_game '$build/quillet.exe' '$root'"
sleep 4
shot win_title
if [ -x "$linux/quillet" ]; then
  (cd "$root" && XDG_DATA_HOME="$scratch/linux_data" SDL_AUDIODRIVER=dummy exec "$linux/quillet" >/dev/null 2>&1) &
  linux_game=$!
  for _ in $(seq 100); do
    lw=$(xdotool search --onlyvisible --name '^Quillet$' 2>/dev/null | grep -vx "$window" | head -1 || true)
    [ -n "$lw" ] && break
    sleep 0.1
  done
  sleep 3
  import -window "$lw" "$scratch/linux_title.png"
  kill "$linux_game"
  wait "$linux_game" || true
  differ=$(compare -metric AE "$scratch/win_title.png" "$scratch/linux_title.png" null: 2>&1 || true)
  check "the title is Linux's to the pixel ($differ differ)" "[ '$differ' = 0 ]"
fi
key z
sleep 1
shot win_play
xdotool windowfocus "$window" 2>/dev/null || true
xdotool keydown Right
sleep 1
xdotool keyup Right
shot win_walked
changed=$(compare -metric AE "$scratch/win_play.png" "$scratch/win_walked.png" null: 2>&1 || true)
check "walking changes the picture ($changed pixels)" "[ '${changed%%.*}' -gt 1000 ]"
started=$(compare -metric AE "$scratch/win_title.png" "$scratch/win_play.png" null: 2>&1 || true)
check "z leaves the title ($started pixels)" "[ '${started%%.*}' -gt 1000 ]"
key Escape
status=0
wait_exit || status=$?
check "Escape ends the game with status 0" "[ $status = 0 ]"
check "the world is saved in %APPDATA%\\Quillet" "[ -s '$quillet_dir/world.qsav' ]"
check "the log is in %APPDATA%\\Quillet" "[ -f '$quillet_dir/quillet.log' ]"
check "the jump is in the recorded sound, sample for sample" heard_jump
check "nothing was refused" "! grep -q 'not loaded\|not written' '$scratch/err.txt'"
cp "$quillet_dir/world.qsav" "$scratch/first.qsav"

# The next start continues the world: nothing refused, and the world it saves
# on Escape is the one it loaded.
check "the second start shows its window" "start_game '$build/quillet.exe' '$root'"
sleep 3
key Escape
check "Escape ends the second run too" wait_exit
check "the second start loaded the world" "! grep -q 'not loaded' '$scratch/err.txt' && [ -s '$quillet_dir/world.qsav' ]"
check "no save was set aside" "! ls '$quillet_dir' | grep -q bad"

# Windows's save in the Linux build, and Linux's back in Windows.
if [ -x "$linux/quillet" ]; then
  mkdir -p "$scratch/xdg/quillet"
  cp "$scratch/first.qsav" "$scratch/xdg/quillet/world.qsav"
  (cd "$root" && XDG_DATA_HOME="$scratch/xdg" SDL_AUDIODRIVER=dummy timeout 6 "$linux/quillet" >/dev/null 2>"$scratch/linux_err.txt") || true
  check "Linux loads the world Windows wrote" "! grep -q 'not loaded' '$scratch/linux_err.txt' && ! ls '$scratch/xdg/quillet' | grep -q bad"
  cp "$scratch/xdg/quillet/world.qsav" "$quillet_dir/world.qsav"
  check "Windows starts on the world Linux wrote" "start_game '$build/quillet.exe' '$root'"
  sleep 3
  key Escape
  check "Escape ends that run" wait_exit
  check "Windows loads the world Linux wrote" "! grep -q 'not loaded' '$scratch/err.txt' && ! ls '$quillet_dir' | grep -q bad"
fi

# Every other way out saves too: Alt+F4 (the close button's WM_CLOSE), Ctrl+C
# and the session ending (wineboot --end-session sends WM_QUERYENDSESSION and
# WM_ENDSESSION). Ctrl+C is a console's: the game is started from cmd, as a
# player would start it from a console, and wine turns SIGINT into that
# console's Ctrl+C event; the game ends by itself, with status 0.
windows_path() { local path=$1; echo "Z:${path//\//\\}"; }
exe_process() { # the game's own process, started from cmd
  ps -o pid=,args= -e | EXE=$(windows_path "$build/quillet.exe") awk '{ pid = $1; $1 = ""; sub(/^ /, ""); if ($0 == ENVIRON["EXE"]) print pid }' | head -1
}
quits_and_saves() { # HOW
  rm -f "$quillet_dir/world.qsav"
  if [ "$1" = ctrl+c ]; then
    start_game "$(windows_path "$build/quillet.exe")" "$root" cmd /c || { echo "  (no window from cmd)" >&2; return 1; }
  else
    start_game "$build/quillet.exe" "$root" || return 1
  fi
  sleep 3
  # A world only once play has begun: the title of a fresh one has none.
  key z
  sleep 1
  # Whatever an interval save wrote goes: a world there afterwards is the
  # quit's own.
  rm -f "$quillet_dir/world.qsav"
  case $1 in
    alt+F4) xdotool windowfocus "$window" 2>/dev/null || true; xdotool key alt+F4 ;;
    ctrl+c)
      exe=$(exe_process)
      [ -n "$exe" ] || { echo "  (no process runs $(windows_path "$build/quillet.exe"))" >&2; return 1; }
      kill -INT "$exe"
      local status=0
      wait_exit || status=$?
      echo "  (Ctrl+C: the game ended with status $status)" >&2
      [ "$status" = 0 ] && [ -s "$quillet_dir/world.qsav" ]
      return
      ;;
    session)
      run_wine wineboot --end-session >/dev/null 2>&1 &
      ender=$!
      ;;
  esac
  wait_exit || echo "  (the game did not end: window $window, $(xdotool search --onlyvisible --name '^Quillet$' | wc -l) visible)" >&2
  [ -s "$quillet_dir/world.qsav" ]
}
check "Alt+F4 saves the world" "quits_and_saves alt+F4"
check "Ctrl+C in a console saves the world and the game ends by itself with status 0" "quits_and_saves ctrl+c"
check "the session's end saves the world" "quits_and_saves session"
wait "$ender" || true

# The player's zip, unpacked anywhere, plays on a wine that has never seen the
# build: a fresh prefix of its own, its own folder as the working directory,
# and only the SDL2.dll beside the exe.
zip=$(ls "$build"/quillet-windows-*.zip 2>/dev/null | head -1 || true)
if [ -n "$zip" ]; then
  /usr/lib/wine/wineserver -w
  prefix=$scratch/fresh_wine
  export WINEPREFIX=$prefix
  dlls=$scratch/unpacked/Quillet
  mkdir -p "$scratch/unpacked"
  unzip -q "$zip" -d "$scratch/unpacked"
  # The title shows the kept world behind it: a fresh one, as at the first start.
  rm -f "$quillet_dir/world.qsav"
  check "the unpacked zip's game shows its window" "start_game '$scratch/unpacked/Quillet/quillet.exe' '$scratch/unpacked/Quillet'"
  sleep 4
  shot zip_title
  differ=$(compare -metric AE "$scratch/win_title.png" "$scratch/zip_title.png" null: 2>&1 || true)
  check "the unpacked game's title is the built one's ($differ differ)" "[ '$differ' = 0 ]"
  key Escape
  wait_exit || true
  # A prefix is about 700 MB: gone as soon as it has served.
  /usr/lib/wine/wineserver -w
  rm -rf "$prefix" "$prefix.lock"
  prefix=$build/wine
  export WINEPREFIX=$prefix
  dlls=$build/deps/bin
fi

if [ -n "${QUILLET_E2E_SHOTS:-}" ]; then cp "$scratch"/*.png "$QUILLET_E2E_SHOTS/"; fi
run_wine reg add 'HKCU\Volatile Environment' /v APPDATA /d "C:\\users\\$(id -un)\\AppData\\Roaming" /f >/dev/null
[ "$failures" = 0 ] || { echo "$failures checks failed" >&2; exit 1; }
echo "all checks passed"
