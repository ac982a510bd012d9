#!/usr/bin/env bash
# Runs every benchmark and prints one table: Quillet's figure, its floor's or
# peer's from the same run, and the ratio. Needs an X display (run it through
# scripts/with_display.sh) and the Release build with -DQUILLET_BENCH=ON in
# $BUILD (default build-bench); `make bench` does both. Run from the
# repository root, so that the game finds data/.
#
#   STARTUP_RUNS (default 11)  runs of each program for the start-up median
#   PHASE_RUNS (default 5)     runs of each program for the phases' medians
#   STEADY_SECONDS (default 10) length of the steady-state window
#   STEADY_REPEATS (default 3)  runs of each steady measurement, game and peer
#                               alternated; the rows give the median and the
#                               range, so one noisy sample cannot decide a row
#   BENCH_MIN_TIME (default 1)  Google Benchmark's --benchmark_min_time
#   BENCH_CALLGRIND (default 1) also count the instructions of the rendered
#                               frames of each side under callgrind (a few
#                               minutes; skipped when valgrind is missing)
#   CALLGRIND_FRAMES (default 4) frames of each side and scene counted
#
# A bench needs a quiet machine. The load average is read before and after
# each section; a section measured at more than 1.0 per core is marked "not
# valid" in the table instead of giving figures, and bench/RESULTS.md is
# rewritten (its table and the line that dates it) only when every section
# was valid. Counts that do not depend on the load (instructions, page faults
# per frame, draw calls) are printed whatever the load.
#   BENCH_MAX_LOAD_PER_CORE (default 1.0)  the limit
#
#   LATENCY_PRESSES (default 21) presses of each program and scene in the
#                               input latency rows (scripts/bench_latency.sh)
#
# BENCH_ONLY (default: all) names the sections to run, e.g. "startup steady"
# (startup, steady, latency, windows, render, simulation, audio, web); the rows of the others
# say "not run", and bench/RESULTS.md is never rewritten from such a run.
#
# On a shared machine the wall clock is noisy, so the in-process figures are
# the CPU time of the work (all threads for rendering, where llvmpipe draws on
# worker threads); the wall-clock figures are printed beside them.
set -euo pipefail
BUILD=${BUILD:-build-bench}
BENCH=$BUILD/bench
STARTUP_RUNS=${STARTUP_RUNS:-11}
PHASE_RUNS=${PHASE_RUNS:-5}
STEADY_SECONDS=${STEADY_SECONDS:-10}
STEADY_REPEATS=${STEADY_REPEATS:-3}
BENCH_MIN_TIME=${BENCH_MIN_TIME:-1}
CALLGRIND_FRAMES=${CALLGRIND_FRAMES:-4}
OUT=$(mktemp -d)
trap 'rm -rf "$OUT"' EXIT
# The game keeps its world under XDG_DATA_HOME: a bench neither resumes a
# player's world nor leaves one behind; each steady run starts fresh. The
# cache (Mesa's compiled shaders) stays where it was, warm as a player's.
export XDG_CACHE_HOME="${XDG_CACHE_HOME:-$HOME/.cache}"
export XDG_DATA_HOME="$OUT/data" HOME="$OUT/home"
mkdir -p "$XDG_DATA_HOME" "$HOME"
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}

MAX_LOAD_PER_CORE=${BENCH_MAX_LOAD_PER_CORE:-1.0}
CORES=$(nproc)
# The one-minute load average before and after a section, for the table.
load_now() { cut -d' ' -f1 /proc/loadavg; }
section_start() { SECTION_LOAD=$(load_now); }
BENCH_ONLY=${BENCH_ONLY:-}
wanted() { [ -z "$BENCH_ONLY" ] || [[ " $BENCH_ONLY " == *" $1 "* ]]; }
section_end() { echo "load $1 $SECTION_LOAD $(load_now)" | tee -a "$OUT/load.txt"; }
: > "$OUT/load.txt"

echo "== Machine"
MEASURED_AT=$(date -u '+%Y-%m-%d %H:%M UTC')
echo "$MEASURED_AT"
# Pinned (taskset), the run has fewer cores than the machine: say both.
CORES_TEXT="$CORES cores"
[ "$(nproc --all)" = "$CORES" ] || CORES_TEXT="$CORES of the machine's $(nproc --all) cores (pinned)"
MACHINE="$CORES_TEXT of $(lscpu | sed -n 's/^Model name: *//p'); Mesa $(dpkg-query -W -f='${Version}' libgl1-mesa-dri 2>/dev/null || echo unknown); SDL $(pkg-config --modversion sdl2)"
echo "$MACHINE"
echo "load average at start: $(cut -d' ' -f1-3 /proc/loadavg)"

: > "$OUT/startup.txt"
if wanted startup; then
echo "== 1. Start-up to the first presented frame ($STARTUP_RUNS runs each, alternating)"
section_start
# The plain start is the game's own start-up work and nothing of ours around
# it: between it and the floor lies what the game must do, between the game
# and it what we added.
"$BENCH/quillet_bench_startup" "$STARTUP_RUNS" "$PWD/$BENCH/libquillet_first_swap_probe.so" \
  "$PWD/$BUILD/quillet" "$PWD/$BENCH/quillet_bench_floor_window" "$PWD/$BENCH/quillet_bench_plain_start" |
  tee "$OUT/startup.txt"
# Where the time goes, the median of each mark over PHASE_RUNS runs: what
# the game does beyond the floor.
for program in "$BUILD/quillet" "$BENCH/quillet_bench_plain_start" "$BENCH/quillet_bench_floor_window"; do
  echo "-- phases of $(basename "$program"), median of $PHASE_RUNS runs"
  "$BENCH/quillet_bench_startup" --phases "$PWD/$BENCH/libquillet_startup_phases_probe.so" "$PWD/$program" \
    "$PHASE_RUNS" 2>&1 || true
done
section_end startup
fi

echo "== 2. Steady state: ${STEADY_SECONDS} s from 2 s after the first presented frame, paced, $STEADY_REPEATS runs each"
# CPU share from the process's own utime + stime between two readings of
# /proc/PID/stat, and each thread's from /proc/PID/task/*/stat; peak resident
# memory from /usr/bin/time -v at exit, or the kernel's own high-water mark
# (VmHWM, the same figure) where GNU time is not installed. The game runs
# twice, on its title screen and playing (sent a real z press); its peer,
# SDL_Renderer in the render benchmark's program, draws the recorded title
# frame, or the first frame of play in a fresh world (what the playing run
# shows: z pressed in a fresh world, then no key), every frame through the
# same frame pacer; so does our own renderer in that program
# (renderer_playing), which parts the game's rendering from the rest of its
# loop. All carry the
# preloaded frame counter (bench/frame_counter_probe.cpp): frames presented,
# periods missed, frames run at once to catch up, the pacer's oversleep and
# the minor page faults, read at both ends of the window.
clock_ticks=$(getconf CLK_TCK)
cpu_ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
counters() { od -An -t u8 -w64 -v "$1"; }
thread_ticks() {  # "name ticks" for every thread of a process
  for task in /proc/"$1"/task/*; do
    printf '%s %s\n' "$(tr ' ' _ < "$task/comm")" "$(awk '{ print $14 + $15 }' "$task/stat")"
  done 2>/dev/null
}
steady() {  # name, program, extra environment, "play" to leave the title screen, run number
  local name=$1 program=$2 run=${5:-1}
  local timer pid="" counter="$OUT/counter_$name.$run"
  : > "$OUT/time_$name.txt"
  local preload=(QUILLET_FRAME_COUNTER_FILE="$counter" LD_PRELOAD="$PWD/$BENCH/libquillet_frame_counter_probe.so")
  if [ -x /usr/bin/time ]; then
    env $3 XDG_DATA_HOME="$OUT/data/$name.$run" "${preload[@]}" /usr/bin/time -v -o "$OUT/time_$name.txt" "$program" >"$OUT/out_$name.txt" 2>&1 &
    timer=$!
    for _ in $(seq 50); do
      pid=$(pgrep -P "$timer" || true)
      [ -n "$pid" ] && break
      sleep 0.1
    done
  else
    env $3 XDG_DATA_HOME="$OUT/data/$name.$run" "${preload[@]}" "$program" >"$OUT/out_$name.txt" 2>&1 &
    timer=$!
    pid=$timer
  fi
  [ -n "$pid" ] || { echo "steady: $name did not start" >&2; return 1; }
  # The peer records its frames before its loop starts: wait for a present.
  for _ in $(seq 600); do
    [ -s "$counter" ] && [ "$(counters "$counter" | awk '{ print $1 }')" -gt 0 ] && break
    sleep 0.1
  done
  if [ "${4:-}" = play ]; then
    # Leave the title screen: the game then steps its world every frame.
    local window=""
    for _ in $(seq 20); do  # a busy machine may take a while to map it
      window=$(xdotool search --pid "$pid" --name '^Quillet$' 2>/dev/null | head -1 || true)
      [ -n "$window" ] && break
      sleep 0.25
    done
    # The game pauses while its window is away, so the window is given the
    # focus first (a player's is), then z is sent to it alone.
    if [ -n "$window" ]; then
      xdotool windowfocus --sync "$window" 2>/dev/null || true
      xdotool keydown --window "$window" z && sleep 0.2 && xdotool keyup --window "$window" z
    fi
  fi
  sleep 2
  local t0 c0 t1 c1 k0 k1 f0 f1
  thread_ticks "$pid" > "$OUT/threads0_$name.txt"
  t0=$(date +%s.%N); c0=$(cpu_ticks "$pid"); k0=$(counters "$counter"); f0=$(awk '{ print $10 }' "/proc/$pid/stat")
  sleep "$STEADY_SECONDS"
  t1=$(date +%s.%N); c1=$(cpu_ticks "$pid"); k1=$(counters "$counter"); f1=$(awk '{ print $10 }' "/proc/$pid/stat")
  thread_ticks "$pid" > "$OUT/threads1_$name.txt"
  if [ "$name" = quillet_playing ] && [ -n "${BENCH_SCREENSHOT:-}" ]; then import -window root "$BENCH_SCREENSHOT"; fi
  local hwm
  hwm=$(awk '/^VmHWM:/ { print $2 }' "/proc/$pid/status")
  kill -TERM "$pid"  # SIGINT is ignored by background jobs; SDL turns TERM into a quit event
  wait "$timer" || true
  local rss
  rss=$(sed -n 's/.*Maximum resident set size (kbytes): //p' "$OUT/time_$name.txt")
  [ -n "$rss" ] || rss=$hwm
  # Per thread, summed by name (llvmpipe-0 and -1 are the rasteriser).
  awk -v n="$name, run $run" -v dt="$(awk -v a="$t0" -v b="$t1" 'BEGIN { print b - a }')" -v hz="$clock_ticks" '
    NR == FNR { before[FNR] = $2; next }
    { name = $1; sub(/-[0-9]+$/, "", name); used[name] += $2 - before[FNR] }
    END { printf "-- %s threads (%% of a core):", n; for (t in used) printf " %s %.1f", t, 100 * used[t] / hz / dt; printf "\n" }' \
    "$OUT/threads0_$name.txt" "$OUT/threads1_$name.txt"
  echo "$k0 $k1" | awk -v n="$name" -v run="$run" -v c0="$c0" -v c1="$c1" -v t0="$t0" -v t1="$t1" -v hz="$clock_ticks" \
    -v rss="$rss" -v f0="$f0" -v f1="$f1" '{
      frames = $9 - $1; dt = t1 - t0; f = frames > 0 ? frames : 1
      sleeps = $12 - $4 > 0 ? $12 - $4 : 1
      printf "-- %s, run %d: %d frames presented in %.1f s, %d periods missed, %d run at once, pacer oversleep %.3f ms a sleep\n",
        n, run, frames, dt, $10 - $2, $11 - $3, ($14 - $6) / sleeps / 1e6
      printf "run %s %d %.2f %.1f %.2f %.2f\n", n, run, 100 * (c1 - c0) / hz / dt, rss / 1024, frames / dt, (f1 - f0) / f
    }' | tee -a "$OUT/steady_runs.txt"
}
: > "$OUT/steady_runs.txt"
: > "$OUT/steady.txt"
if wanted steady; then
section_start
# Game and peer alternate, run by run, so that both see the same machine.
for run in $(seq "$STEADY_REPEATS"); do
  steady quillet_playing "$PWD/$BUILD/quillet" "" play "$run"
  steady sdl_playing "$PWD/$BENCH/quillet_bench_render" "QUILLET_BENCH_LOOP=start" "" "$run"
  steady renderer_playing "$PWD/$BENCH/quillet_bench_render" "QUILLET_BENCH_LOOP=start QUILLET_BENCH_LOOP_SIDE=quillet" "" "$run"
  steady quillet_title "$PWD/$BUILD/quillet" "" "" "$run"
  steady sdl_title "$PWD/$BENCH/quillet_bench_render" "QUILLET_BENCH_LOOP=title" "" "$run"
done
steady floor "$PWD/$BENCH/quillet_bench_floor_window" "QUILLET_FLOOR_LOOP=1"
section_end steady
# Per measurement: the median of each figure over its runs, and the range of
# the CPU share ("steady NAME share rss fps faults min max"); per pair of
# alternated runs, the game's share over the peer's ("pair SCENE RUN ratio").
awk '$1 == "run" {
    n = ++count[$2]; share[$2, n] = $4; rss[$2, n] = $5; fps[$2, n] = $6; faults[$2, n] = $7
    by_run[$2, $3] = $4
  }
  function median(a, name, k,    i, j, t, v) {
    for (i = 1; i <= k; ++i) v[i] = a[name, i]
    for (i = 2; i <= k; ++i) for (j = i; j > 1 && v[j] < v[j - 1]; --j) { t = v[j]; v[j] = v[j - 1]; v[j - 1] = t }
    return k % 2 ? v[(k + 1) / 2] : (v[k / 2] + v[k / 2 + 1]) / 2
  }
  END {
    for (name in count) {
      k = count[name]; lo = hi = share[name, 1]
      for (i = 2; i <= k; ++i) { if (share[name, i] < lo) lo = share[name, i]; if (share[name, i] > hi) hi = share[name, i] }
      printf "steady %s %.2f %.1f %.2f %.2f %.2f %.2f %d\n", name, median(share, name, k), median(rss, name, k),
             median(fps, name, k), median(faults, name, k), lo, hi, k
    }
    for (key in by_run) {
      split(key, part, SUBSEP)
      if (part[1] !~ /^quillet_/) continue
      scene = substr(part[1], 9)
      if ((("sdl_" scene) SUBSEP part[2]) in by_run && by_run["sdl_" scene, part[2]] > 0)
        printf "pair %s %d %.3f\n", scene, part[2], by_run[key] / by_run["sdl_" scene, part[2]]
    }
  }' "$OUT/steady_runs.txt" | sort | tee "$OUT/steady.txt"
fi

# Input latency: an XTEST press to the first swap whose picture changed, the
# game beside the floor program in turn (scripts/bench_latency.sh).
: > "$OUT/latency.txt"
if wanted latency; then
  echo "== Input latency: a key press to the first swap that shows it, beside the floor program"
  section_start
  BUILD=$BUILD scripts/bench_latency.sh | tee "$OUT/latency.txt"
  section_end latency
fi

# The Windows build under wine beside the Linux build, started and played
# the same way in turn (scripts/bench_windows.sh); skipped without a
# Windows build.
: > "$OUT/windows.txt"
if wanted windows && [ -x "${WINDOWS_BUILD:-build-windows}/quillet.exe" ]; then
  echo "== Windows under wine: start-up and the steady share playing, beside Linux"
  section_start
  scripts/bench_windows.sh "$BUILD" "${WINDOWS_BUILD:-build-windows}" | tee "$OUT/windows.txt"
  section_end windows
fi

# Rendering on llvmpipe is the noisiest: take the median of five runs.
for b in render simulation audio; do
  : > "$OUT/$b.csv"
  wanted "$b" || continue
  echo "== $b"
  section_start
  extra=()
  [ "$b" = render ] && extra=(--benchmark_repetitions=5 --benchmark_report_aggregates_only=true)
  "$BENCH/quillet_bench_$b" --benchmark_min_time="$BENCH_MIN_TIME" "${extra[@]}" \
    --benchmark_out="$OUT/$b.csv" --benchmark_out_format=csv 2>&1 | grep -v 'Library was built as DEBUG'
  section_end "$b"
done
# Instructions do not depend on what else the machine runs: callgrind counts
# every thread, llvmpipe's included. One run; the program itself marks where
# the frames of each side and scene begin and end, so that the set-up (shader
# compilation, image decoding) is never counted.
: > "$OUT/callgrind.txt"
if wanted render && [ "${BENCH_CALLGRIND:-1}" = 1 ] && command -v valgrind >/dev/null; then
  echo "== render, instructions per frame (callgrind, $CALLGRIND_FRAMES frames of each)"
  mkdir -p "$OUT/callgrind"
  QUILLET_BENCH_COUNT=$CALLGRIND_FRAMES valgrind --tool=callgrind \
    --callgrind-out-file="$OUT/callgrind/out" "$BENCH/quillet_bench_render" > "$OUT/callgrind.log" 2>&1
  for dump in "$OUT"/callgrind/out.*; do
    what=$(sed -n 's/^desc: Trigger: Client Request: //p' "$dump")
    [ "$what" = set-up ] && continue
    sed -n 's/^totals: //p' "$dump" | awk -v w="$what" -v n="$CALLGRIND_FRAMES" '{ printf "callgrind %s %.0f\n", w, $1 / n }'
  done | tee "$OUT/callgrind.txt"
fi
if wanted render; then
  echo "== render, where the title frame's time goes (main thread, wall clock)"
  QUILLET_BENCH_CALLS=200 QUILLET_BENCH_SCENE=title "$BENCH/quillet_bench_render" | sed -n '/^call /,$p'
fi
echo "load average at end: $(cut -d' ' -f1-3 /proc/loadavg)"

echo
echo "== Quillet beside its floor or peer (in-process times: CPU time of the work)"
cat "$OUT/load.txt" "$OUT/startup.txt" "$OUT/steady.txt" "$OUT/latency.txt" "$OUT/windows.txt" "$OUT/callgrind.txt" > "$OUT/all.txt"
for b in render simulation audio; do
  # name,iterations,real_time,cpu_time,unit,...,counters: keep name, real, cpu
  # and the counters, under the benchmark's own name.
  awk -F, 'NR > 1 && $1 ~ /^"BM_/ && $1 !~ /_(mean|stddev|cv)"$/ {
           gsub(/"/, "", $1); sub(/_median$/, "", $1); sub(/\/process_time$/, "", $1); printf "bench %s %s %s", $1, $3, $4;
           for (i = 11; i <= NF; ++i) printf " %s", $i; printf "\n" }' "$OUT/$b.csv" >> "$OUT/all.txt"
done
awk -v cores="$CORES" -v limit="$MAX_LOAD_PER_CORE" '
  $1 == "load" {
    worst = $3 > $4 ? $3 : $4
    load[$2] = worst
    if (worst / cores > limit) invalid[$2] = 1
  }
  $1 == "startup" { wall[$2] = $3; scpu[$2] = $6 }
  $1 == "steady"  { share[$2] = $3; rss[$2] = $4; fps[$2] = $5; faults[$2] = $6; low[$2] = $7; high[$2] = $8; runs[$2] = $9 }
  $1 == "pair"    { pairs[$2] = pairs[$2] (pairs[$2] == "" ? "" : " ") $4
                    if (!($2 in pair_low) || $4 < pair_low[$2]) pair_low[$2] = $4
                    if (!($2 in pair_high) || $4 > pair_high[$2]) pair_high[$2] = $4 }
  $1 == "callgrind" { instructions[$2] = $3 }
  $1 == "latency" { latency[$2, $3] = $4; counted[$2, $3] = $5; missed[$2, $3] = $7 }
  $1 == "windows" { windows[$2, $3] = $4; windows_runs = $5 }
  $1 == "bench"   { real[$2] = $3; cpu[$2] = $4; c1[$2] = $5; c2[$2] = $6; c3[$2] = $7; c4[$2] = $8; c5[$2] = $9 }
  # Counters come in alphabetical order. Render: capsules, gl_draws,
  # quad_runs, quads, quads_per_batch_draw. Simulation: draw_commands,
  # entities, steps.
  # A row of a timed section measured above the limit says so in place of
  # its figures; counts (section "") hold whatever the load.
  function row(section, what, ours, theirs, peer, fmt) {
    if (section != "" && !(section in load)) {
      printf "| %-54s | %12s | %-35s | %8s |\n", what, "not run", "", "-"
      return
    }
    if (section != "" && invalid[section]) {
      printf "| %-54s | %12s | %-35s | %8s |\n", what, "not valid",
             sprintf("load %.2f on %d cores", load[section], cores), "-"
      return
    }
    printf "| %-54s | " fmt " | " fmt " %-22s | %8.3g |\n", what, ours, theirs, peer, theirs ? ours / theirs : 0
  }
  # The share rows compare like with like only when both presented as many
  # frames a second; otherwise a row says they did not.
  function same_pace(scene,    ours, theirs) {
    ours = fps["quillet_" scene]; theirs = fps["sdl_" scene]
    if (!("steady" in load) || invalid["steady"] || (ours > 0.95 * theirs && ours < 1.05 * theirs)) return
    printf "| %-54s | %12.1f | %12.1f %-22s | %8.3g |\n", "Steady " scene ": NOT the same frames per second", ours, theirs,
           "(SDL_Renderer, paced)", theirs ? ours / theirs : 0
  }
  # The range of a steady share over its runs, and of the ratios of the
  # alternated pairs: a row whose range crosses 1.0 has not settled.
  function spread(scene,    ours, theirs) {
    if (!("steady" in load) || invalid["steady"]) return
    ours = "quillet_" scene; theirs = "sdl_" scene
    printf "| %-54s | %12s | %12s %-22s | %8s |\n",
           sprintf("Steady %s, CPU share over %d runs, low to high (%%)", scene, runs[ours]),
           sprintf("%.1f to %.1f", low[ours], high[ours]), sprintf("%.1f to %.1f", low[theirs], high[theirs]),
           "(SDL_Renderer, paced)", sprintf("%.2f to %.2f", pair_low[scene], pair_high[scene])
  }
  END {
    printf "| %-54s | %12s | %-35s | %8s |\n", "Measure", "Quillet", "Floor or peer", "Ratio"
    printf "|%s|%s|%s|%s|\n", "--------------------------------------------------------", "--------------",
           "-------------------------------------", "----------"
    row("startup", "Start-up to first frame, wall, median (ms)", wall["quillet"], wall["floor"], "(floor program)", "%12.1f")
    row("startup", "Start-up to first frame, CPU, median (ms)", scpu["quillet"], scpu["floor"], "(floor program)", "%12.1f")
    row("startup", "Start-up, wall: the plain start, no more (ms)", wall["plain"], wall["floor"], "(floor program)", "%12.1f")
    row("startup", "Start-up, wall: the game beside the plain start (ms)", wall["quillet"], wall["plain"], "(plain start)", "%12.1f")
    row("startup", "Start-up, CPU: the game beside the plain start (ms)", scpu["quillet"], scpu["plain"], "(plain start)", "%12.1f")
    row("steady", "Steady playing, CPU share of one core, median (%)", share["quillet_playing"], share["sdl_playing"],
        "(SDL_Renderer, paced)", "%12.2f")
    spread("playing")
    row("steady", "Steady playing, our renderer alone on that frame, median (%)", share["renderer_playing"],
        share["sdl_playing"], "(SDL_Renderer, paced)", "%12.2f")
    row("steady", "Steady playing, the game beside its renderer alone (%)", share["quillet_playing"],
        share["renderer_playing"], "(our renderer, same frame)", "%12.2f")
    row("steady", "Steady title screen, CPU share of one core, median (%)", share["quillet_title"], share["sdl_title"],
        "(SDL_Renderer, paced)", "%12.2f")
    spread("title")
    row("steady", "Steady title screen beside playing, CPU share (%)", share["quillet_title"], share["quillet_playing"],
        "(Quillet playing)", "%12.2f")
    # The same two frames through SDL_Renderer: what the title costs beside
    # playing, whoever draws them.
    row("steady", "Steady title beside playing, SDL_Renderer (%)", share["sdl_title"], share["sdl_playing"],
        "(SDL_Renderer playing)", "%12.2f")
    row("steady", "Steady playing, peak resident memory (MiB)", rss["quillet_playing"], rss["floor"],
        "(floor, only clears)", "%12.1f")
    row("steady", "Steady playing, frames presented per second", fps["quillet_playing"], fps["sdl_playing"],
        "(SDL_Renderer, paced)", "%12.1f")
    same_pace("playing"); same_pace("title")
    row("steady", "Steady title screen, frames presented per second", fps["quillet_title"], fps["sdl_title"],
        "(SDL_Renderer, paced)", "%12.1f")
    if ("steady" in load) {
      row("", "Steady title screen, page faults per frame", faults["quillet_title"], faults["sdl_title"],
          "(SDL_Renderer, paced)", "%12.2f")
      row("", "Steady playing, page faults per frame", faults["quillet_playing"], faults["sdl_playing"],
          "(SDL_Renderer, paced)", "%12.2f")
    }
    row("latency", sprintf("Input latency, walk: press to shown, median of %d (ms)", counted["walk", "quillet"]),
        latency["walk", "quillet"], latency["walk", "floor"], "(floor: sleep, poll, clear)", "%12.1f")
    row("latency", sprintf("Input latency, title z: press to shown, median of %d (ms)", counted["title_z", "quillet"]),
        latency["title_z", "quillet"], latency["title_z", "floor"], "(floor: sleep, poll, clear)", "%12.1f")
    row("latency", sprintf("Input latency, walk, swap waits for vsync, median of %d (ms)", counted["walk_vsync", "quillet"]),
        latency["walk_vsync", "quillet"], latency["walk_vsync", "floor"], "(floor, same wait)", "%12.1f")
    # LATENCY_BEFORE: another build, measured in the same run.
    split("walk title_z walk_vsync", scenes, " ")
    shown_as["walk"] = "walk"; shown_as["title_z"] = "title z"; shown_as["walk_vsync"] = "walk, vsync"
    for (i = 1; i <= 3; ++i)
      if ((scenes[i], "before") in latency)
        row("latency", sprintf("Input latency, %s, the build before (ms)", shown_as[scenes[i]]),
            latency[scenes[i], "before"], latency[scenes[i], "floor"], "(floor)", "%12.1f")
    if (("walk_vsync", "quillet") in latency)
      row("", "Input latency, walk, swap waits: vertical syncs missed", missed["walk_vsync", "quillet"],
          missed["walk_vsync", "floor"], "(floor, same wait)", "%12d")
    if (("startup", "windows") in windows) {
      row("windows", sprintf("Windows under wine: start-up to window shown, median of %d (ms)", windows_runs),
          windows["startup", "windows"], windows["startup", "linux"], "(Linux build, same way)", "%12.1f")
      row("windows", "Windows under wine: steady playing, CPU share (%)", windows["share", "windows"],
          windows["share", "linux"], "(Linux build, same way)", "%12.2f")
    } else if (!("windows" in load)) {
      row("windows", "Windows under wine: start-up to window shown (ms)", 0, 0, "", "%12.1f")
      row("windows", "Windows under wine: steady playing, CPU share (%)", 0, 0, "", "%12.2f")
    }
    q = "BM_QuilletDrawFrame/0"; s = "BM_SdlRendererDrawFrame/0"
    row("render", "Render playing frame, all threads CPU (us)", cpu[q], cpu[s], "(SDL_Renderer opengl)", "%12.1f")
    row("render", "Render playing frame, wall (us)", real[q], real[s], "(SDL_Renderer opengl)", "%12.1f")
    if ("quillet_playing" in instructions)
      row("", "Render playing frame, instructions (millions)", instructions["quillet_playing"] / 1e6,
          instructions["sdl_playing"] / 1e6, "(SDL_Renderer opengl)", "%12.2f")
    if (q in cpu) {
      printf "| %-54s | %12.1f | %12s %-22s | %8s |\n", \
        sprintf("Quads per batch draw (%d quads, %d GL draws)", c4[q], c2[q]), c5[q], "-", "(not counted)", "-"
      row("", "Batch draws vs. runs of one texture in the frame", c2[q] - c1[q], c3[q], "(fewest possible)", "%12d")
    }
    t = "BM_QuilletDrawFrame/1"; st = "BM_SdlRendererDrawFrame/1"
    row("render", sprintf("Render title frame (%d capsules), all threads CPU (us)", c1[t]), cpu[t], cpu[st],
        "(SDL_Renderer opengl)", "%12.1f")
    row("render", "Render title frame, wall (us)", real[t], real[st], "(SDL_Renderer opengl)", "%12.1f")
    if ("quillet_start" in instructions)
      row("", "Render first frame of play, instructions (millions)", instructions["quillet_start"] / 1e6,
          instructions["sdl_start"] / 1e6, "(SDL_Renderer opengl)", "%12.2f")
    if ("quillet_title" in instructions)
      row("", "Render title frame, instructions (millions)", instructions["quillet_title"] / 1e6,
          instructions["sdl_title"] / 1e6, "(SDL_Renderer opengl)", "%12.2f")
    # What the title adds to a world frame: its picture and its two texts,
    # each the count of the title frame less that of the frame drawn without it.
    if ("quillet_title_without_picture" in instructions) {
      row("", "Title frame, its picture alone, instructions (millions)",
          (instructions["quillet_title"] - instructions["quillet_title_without_picture"]) / 1e6,
          instructions["quillet_playing"] / 1e6, "(a whole playing frame)", "%12.2f")
      row("", "Title frame, its two texts alone, instructions (millions)",
          (instructions["quillet_title"] - instructions["quillet_title_without_text"]) / 1e6,
          instructions["quillet_playing"] / 1e6, "(a whole playing frame)", "%12.2f")
    }
    w = "BM_WholeFrameAtStart"
    row("simulation", sprintf("Whole frame at start, %d commands (us)", c1[w]), cpu[w], 16666.7, "(60 Hz frame)", "%12.1f")
    # Linear growth shows as a flat cost per entity.
    base = "BM_FixedStep/1"
    n = 0
    for (g in cpu) if (g ~ /^BM_FixedStep\//) order[++n] = g
    for (i = 2; i <= n; ++i)  # by generation count; mawk has no sort
      for (j = i; j > 1 && substr(order[j], 14) + 0 < substr(order[j - 1], 14) + 0; --j) {
        t = order[j]; order[j] = order[j - 1]; order[j - 1] = t
      }
    for (i = 1; i <= n; ++i) {
      g = order[i]
      row("simulation", sprintf("Fixed step, %d gen., %d entities (ns per entity)", substr(g, 14) + 0, c2[g]),
          cpu[g] * 1000 / c2[g], cpu[base] * 1000 / c2[base], "(1 generation)", "%12.1f")
      last = g
    }
    row("simulation", sprintf("Fixed step, full store, %d entities (us)", c2[last]), cpu[last], 16666.7, "(60 Hz frame)", "%12.1f")
    # The saved world, fresh and full: encoding runs in a frame on the main
    # thread, decoding once at start-up; a whole save (encode and the atomic
    # write) is wall time, as its fsyncs wait rather than compute.
    split("1 " substr(last, 14), generations, " ")
    for (i = 1; i <= 2; ++i) {
      e = "BM_EncodeWorld/" generations[i]; d = "BM_DecodeWorld/" generations[i]; s = "BM_SaveWorld/" generations[i]
      row("simulation", sprintf("Saved world encode, %d entities (us)", c2[e]), cpu[e], 16666.7, "(60 Hz frame)", "%12.1f")
      row("simulation", sprintf("Saved world decode, %d entities (us)", c2[d]), cpu[d], 16666.7, "(60 Hz frame)", "%12.1f")
      row("simulation", sprintf("One save, encode and write, %d entities, wall (us)", c2[s]), real[s], 16666.7,
          "(60 Hz frame)", "%12.1f")
    }
    a = "BM_MixCallback16Voices"
    row("audio", "Mix 2048 frames, 16 voices (us)", cpu[a], 42666.7, "(callback period)", "%12.1f")
    row("audio", "Mix, per output frame (ns)", cpu[a] * 1000 / 2048, 20833.3, "(1/48000 s)", "%12.2f")
  }' "$OUT/all.txt" | tee "$OUT/table.md"

# The load of every section, and whether the run may stand as the record.
verdict=$(awk -v cores="$CORES" -v limit="$MAX_LOAD_PER_CORE" '
  { worst = $3 > $4 ? $3 : $4; list = list sprintf("%s%s %s to %s", list ? ", " : "", $2, $3, $4)
    if (worst / cores > limit) bad = bad (bad ? ", " : "") $2 }
  END { printf "%s\t%s\n", list, bad }' "$OUT/load.txt")
loads=${verdict%%$'\t'*}
busy=${verdict#*$'\t'}
echo "Load average (one minute) before and after each section, on $CORES cores: $loads."
if [ -n "$busy" ]; then
  echo "NOT VALID above $MAX_LOAD_PER_CORE per core: $busy. bench/RESULTS.md is left as it was; run again on a quiet machine."
elif [ -n "$BENCH_ONLY" ]; then
  echo "Only \"$BENCH_ONLY\" was run: bench/RESULTS.md is left as it was."
elif [ "${BENCH_WRITE_RESULTS:-1}" = 1 ]; then
  # The table and the line that dates it, between the markers of RESULTS.md.
  awk -v when="$MEASURED_AT" -v machine="$MACHINE" -v loads="$loads" -v table="$OUT/table.md" '
    /^<!-- bench table start -->/ {
      print; print ""
      printf "Measured %s on %s. Load average (one minute) before and after each section: %s.\n\n", when, machine, loads
      while ((getline line < table) > 0) print line
      print ""; skip = 1; next
    }
    /^<!-- bench table end -->/ { skip = 0 }
    !skip' bench/RESULTS.md > "$OUT/RESULTS.md"
  cp "$OUT/RESULTS.md" bench/RESULTS.md
  echo "Every section was valid: bench/RESULTS.md has the new table."
fi

# The browser build beside the desktop (its own script).
if wanted web; then scripts/bench_web.sh; fi
