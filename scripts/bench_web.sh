#!/usr/bin/env bash
# The browser build beside the desktop: the game's whole frame and a
# full-store fixed step compiled to WebAssembly and run under Node, beside
# the same program compiled natively against the Release game library; and
# the page's start-up to its first presented frame in headless Chromium
# beside the desktop game's start-up to its first swap, and broken down
# beside a floor page that loads the same bytes (bench/web_startup.mjs).
# Needs build-bench (make bench) and build-web (make web); called by
# scripts/bench.sh, run from the repository root. Last, frames per second and frame callback time of the
# page in Chromium, Firefox and WebKit, each beside a page that only clears
# its canvas, in the same browser (bench/web_fps.mjs); then the input latency
# of a walking press beside a floor page (bench/web_latency.mjs); then Lighthouse's scores, and
# the first frame and the bytes on its mobile profile beside a floor page
# (bench/web_audit.mjs).
#
#   WEB_STARTUP_RUNS (default 5)  browser and desktop start-ups for the medians
#   WEB_FPS_SECONDS (default 10)  measuring time of each scene in each browser
#   WEB_FPS_ENGINES (default "chromium firefox webkit")
#   WEB_LATENCY_PRESSES (default 21)  walking presses of each page in the
#                                     input latency rows (bench/web_latency.mjs)
#   WEB_LATENCY_BEFORE (default none) another build of the page, measured too
#   WEB_AUDIT_RUNS (default 3)    Lighthouse runs and throttled first frames for the medians
set -euo pipefail
BUILD=${BUILD:-build-bench}
WEB=${WEB:-build-web}
RUNS=${WEB_STARTUP_RUNS:-5}
FPS_SECONDS=${WEB_FPS_SECONDS:-10}
FPS_ENGINES=${WEB_FPS_ENGINES:-chromium firefox webkit}
LATENCY_PRESSES=${WEB_LATENCY_PRESSES:-21}
OUT=$(mktemp -d)
trap 'rm -rf "$OUT"' EXIT
export SDL_AUDIODRIVER=${SDL_AUDIODRIVER:-dummy}

echo "== WebAssembly beside native"
echo "load average at start: $(cut -d' ' -f1-3 /proc/loadavg)"
"$BUILD/bench/quillet_bench_timing" | sed 's/^/native /' | tee "$OUT/times.txt"
node "$WEB/node/quillet_timing.js" | sed 's/^/wasm /' | tee -a "$OUT/times.txt"
node bench/web_startup.mjs "$WEB" "$RUNS" | tee -a "$OUT/times.txt"
"$BUILD/bench/quillet_bench_startup" "$RUNS" "$PWD/$BUILD/bench/libquillet_first_swap_probe.so" \
  "$PWD/$BUILD/quillet" "$PWD/$BUILD/bench/quillet_bench_floor_window" | grep '^startup quillet ' |
  tee -a "$OUT/times.txt"
echo "load average at end: $(cut -d' ' -f1-3 /proc/loadavg)"
size() { stat -c %s "$WEB/$1"; }
echo "download: quillet.js $(size quillet.js) + quillet.wasm $(size quillet.wasm) + quillet.data $(size quillet.data)" \
  "= $(($(size quillet.js) + $(size quillet.wasm) + $(size quillet.data))) bytes (index.html $(size index.html))"

echo
awk '
  $1 == "native" || $1 == "wasm" { t[$1, $2] = $3 }
  $1 == "web_startup_ms" { web = $2 }
  $1 == "startup" { desktop = $3 }
  END {
    printf "| %-48s | %12s | %12s | %8s |\n", "WebAssembly beside native", "WebAssembly", "native", "ratio"
    printf "|%s|%s|%s|%s|\n", "------------------------------------------------", "--------------", "--------------", "----------"
    split("whole_frame_us full_store_step_us", keys, " ")
    names["whole_frame_us"] = "Whole frame at start, under Node (us)"
    names["full_store_step_us"] = sprintf("Fixed step, full store, %d entities (us)", t["native", "full_store_entities"])
    for (i = 1; i <= 2; ++i) {
      k = keys[i]
      printf "| %-48s | %12.1f | %12.1f | %8.2f |\n", names[k], t["wasm", k], t["native", k], t["wasm", k] / t["native", k]
    }
    printf "| %-48s | %12.1f | %12.1f | %8.2f |\n", "Start-up to first presented frame (ms)", web, desktop, web / desktop
  }' "$OUT/times.txt"
echo "(web start-up: navigation to the first presented frame in headless Chromium with SwiftShader;"
echo " desktop: process start to the first swap under Xvfb)"

echo
echo "== The page's start-up beside a floor page that fetches the same three files, makes one WebGL context and clears once"
awk '
  $1 == "web_startup_ms" { game = $2 }
  $1 == "web_startup_floor_ms" { floor = $2 }
  $1 == "web_startup_phase" { name[++n] = $2; g[n] = $3; f[n] = $4 }
  $1 == "web_startup_detail" { dname[++d] = $2; dg[d] = $3; df[d] = $4 }
  END {
    printf "| %-36s | %10s | %10s |\n", "Milestone (ms since navigation)", "game", "floor"
    printf "|%s|%s|%s|\n", "--------------------------------------", "------------", "------------"
    for (i = 1; i <= n; ++i) printf "| %-36s | %10s | %10s |\n", name[i], g[i], f[i]
    printf "| %-36s | %10s | %10s |\n", "time inside: (ms)", "", ""
    for (i = 1; i <= d; ++i) printf "| %-36s | %10s | %10s |\n", "  " dname[i], dg[i], df[i]
    printf "| %-36s | %10.1f | %10.1f |\n", "First presented frame, median (ms)", game, floor
    printf "| %-36s | %10.2f | %10s |\n", "Game beside its floor", game / floor, ""
  }' "$OUT/times.txt"
echo "(medians over ${RUNS} runs each, one fresh browser per run, the game and the floor in turn;"
echo " a milestone median is not the sum of the ones before it)"

echo
echo "== Frames in the browsers, beside a page that only clears its canvas (1280 x 720, ${FPS_SECONDS} s each)"
# shellcheck disable=SC2086 # the engines are words
node bench/web_fps.mjs "$WEB" "$FPS_SECONDS" $FPS_ENGINES | tee "$OUT/fps.txt"
echo
awk '
  $1 == "web_fps" { fps[$2, $3] = $4; mean[$2, $3] = $5; p95[$2, $3] = $7; load[$2, $3] = $9; if (!seen[$2]++) order[++n] = $2 }
  END {
    printf "| %-26s | %9s | %9s | %6s | %22s | %22s | %11s |\n", "Browser, scene", "game fps", "floor fps", "ratio",
      "game callback ms", "floor callback ms", "load (game)"
    printf "|%s|%s|%s|%s|%s|%s|%s|\n", "----------------------------", "-----------", "-----------", "--------",
      "------------------------", "------------------------", "-------------"
    names["chromium"] = "Chromium"; names["firefox"] = "Firefox"; names["webkit"] = "WebKit"
    for (i = 1; i <= n; ++i) {
      e = order[i]
      for (s = 1; s <= 2; ++s) {
        scene = s == 1 ? "title" : "playing"
        printf "| %-26s | %9.1f | %9.1f | %6.2f | %8.2f (p95 %7.1f) | %8.2f (p95 %7.1f) | %11s |\n", names[e] ", " scene,
          fps[e, scene], fps[e, "floor"], fps[e, scene] / fps[e, "floor"], mean[e, scene], p95[e, scene],
          mean[e, "floor"], p95[e, "floor"], load[e, scene]
      }
    }
  }' "$OUT/fps.txt"
echo "(callback ms: the page's animation-frame callbacks per frame, mean and 95th percentile;"
echo " load: the one-minute load average when the row was measured; floor measured just before, in the same browser)"

echo
echo "== Input latency in the browsers: a trusted key press to the first frame that shows it, beside the floor page"
# shellcheck disable=SC2086 # the engines are words
node bench/web_latency.mjs "$WEB" "$LATENCY_PRESSES" $FPS_ENGINES | tee "$OUT/latency.txt"
echo
awk '
  $1 == "web_latency" { drawn[$2, $3] = $4; n[$2, $3] = $5; load[$2, $3] = $7; if (!seen[$2]++) order[++k] = $2; page[$3] = 1 }
  $1 == "web_presented" { shown[$2, $3] = $4 }
  END {
    printf "| %-26s | %9s | %9s | %6s | %19s | %19s | %11s |\n", "Browser, walk", "game ms", "floor ms", "ratio",
      "presented: game ms", "presented: floor ms", "load (game)"
    printf "|%s|%s|%s|%s|%s|%s|%s|\n", "----------------------------", "-----------", "-----------", "--------",
      "---------------------", "---------------------", "-------------"
    names["chromium"] = "Chromium"; names["firefox"] = "Firefox"; names["webkit"] = "WebKit"
    for (i = 1; i <= k; ++i) {
      e = order[i]
      for (p in page) {
        if (p == "floor" || !((e, p) in drawn)) continue
        printf "| %-26s | %9.1f | %9.1f | %6.2f | %19s | %19s | %11s |\n", names[e] ", " (p == "walk" ? "Quillet" : p),
          drawn[e, p], drawn[e, "floor"], drawn[e, "floor"] ? drawn[e, p] / drawn[e, "floor"] : 0,
          ((e, p) in shown) ? shown[e, p] : "-", ((e, "floor") in shown) ? shown[e, "floor"] : "-", load[e, p]
      }
    }
  }' "$OUT/latency.txt"
echo "(medians of ${LATENCY_PRESSES} presses: the keydown event's time to the end of the hook after the page's own"
echo " animation-frame callback that first drew a changed picture, read back; presented: the keydown's Event Timing"
echo " duration, to the presentation of the next frame painted, in steps of 8 ms, where the engine has it)"

echo
echo "== The page on a phone's network, and the web's audits (Lighthouse 12, its mobile and desktop profiles)"
node bench/web_audit.mjs "$WEB" "${WEB_AUDIT_RUNS:-3}" | tee "$OUT/audit.txt" | grep -v '^web_audit answer '
echo
awk '
  $1 == "web_audit" { v[$2] = $3 }
  END {
    printf "| %-44s | %10s | %10s |\n", "Lighthouse 12", "mobile", "desktop"
    printf "|%s|%s|%s|\n", "----------------------------------------------", "------------", "------------"
    split("performance accessibility best-practices seo", c, " ")
    for (i = 1; i <= 4; ++i) printf "| %-44s | %10s | %10s |\n", c[i], v["lighthouse_mobile_" c[i]], v["lighthouse_desktop_" c[i]]
    printf "| %-44s | %10s | %10s |\n", "largest contentful paint, simulated (ms)", v["lighthouse_mobile_lcp_ms"], v["lighthouse_desktop_lcp_ms"]
    printf "| %-44s | %10s | %10s |\n", "total blocking time, simulated (ms)", v["lighthouse_mobile_tbt_ms"], v["lighthouse_desktop_tbt_ms"]
    printf "\n| %-44s | %10s | %10s |\n", "Mobile profile, applied (ms, bytes)", "game", "floor"
    printf "|%s|%s|%s|\n", "----------------------------------------------", "------------", "------------"
    printf "| %-44s | %10s | %10s |\n", "first frame after navigation (ms)", v["mobile_first_frame_ms"], v["mobile_floor_first_frame_ms"]
    printf "| %-44s | %10s | %10s |\n", "bytes sent before the first frame", v["bytes_before_first_frame"], ""
    printf "| %-44s | %10s | %10s |\n", "bytes sent in all on a first visit", v["bytes_first_visit"], ""
  }' "$OUT/audit.txt"
echo "(mobile profile applied by DevTools: 150 ms round trip, 1.6 Mbit/s down, the CPU 4 times slower;"
echo " the build served as its zip serves it, .br copies beside the larger files; medians of ${WEB_AUDIT_RUNS:-3} runs)"
