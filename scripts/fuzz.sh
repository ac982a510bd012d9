#!/usr/bin/env bash
# Builds the loader fuzzers and the saved-world ones with clang++ and libFuzzer
# in build-fuzz (the fuzz preset) and runs each for a bounded time (seconds, first argument,
# default 60). The seeds in fuzz/corpus/ are read only; what the fuzzers learn
# stays in build-fuzz. A crash leaves its input in build-fuzz/ (crash-*, oom-*,
# timeout-*) and fails the run. Inputs that once found a fault live in
# fuzz/regressions/ and are run first, every time.
#
# Two fuzzers read saves: save_decoder_fuzz (the bytes, decoded and encoded
# again) and save_play_fuzz (an accepted world loaded into a block and played
# for a few frames). Both start from real saves (fuzz/corpus/save/), share
# the regressions and a dictionary of edge values (fuzz/save.dict), and learn
# into corpora of their own.
#
# An allocation above 512 MiB counts as a fault: the largest image the loader
# accepts (16 Mi pixels) needs far less, so more means the decoder trusted a
# length from the file.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
jobs=${JOBS:-$(nproc)}

[ -f fuzz/corpus/wav/mono_8_samples.wav ] || python3 fuzz/make_corpus.py
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$jobs"

status=0
# target:input kind; the kind names the seeds and regressions folders.
for entry in wav_loader_fuzz:wav png_loader_fuzz:png save_decoder_fuzz:save save_play_fuzz:save; do
  label=${entry%%:*}
  name=${entry#*:}
  exe=build-fuzz/$label
  work=build-fuzz/corpus-$label
  mkdir -p "$work"
  extra=()
  [ -f "fuzz/$name.dict" ] && extra=(-dict="../fuzz/$name.dict")
  regressions=(fuzz/regressions/$name/*)
  if [ -e "${regressions[0]}" ]; then
    echo "== $label on ${#regressions[@]} regression input(s)"
    if ! "$exe" -malloc_limit_mb=512 -rss_limit_mb=2048 -timeout=10 -close_fd_mask=3 "${regressions[@]}" \
         >"build-fuzz/${label}_regressions.log" 2>&1; then
      grep -E '^(==[0-9]+==|SUMMARY)|Running: |runtime error' "build-fuzz/${label}_regressions.log" >&2 || true
      echo "$label FAILED on a regression input; see build-fuzz/${label}_regressions.log" >&2
      status=1
    fi
  fi
  echo "== $label for ${seconds}s"
  # Stdout and stderr of the loaders are closed (they print a line per
  # rejected file); libFuzzer's own report still comes through.
  if ! (cd build-fuzz && "../$exe" "corpus-$label" "../fuzz/corpus/$name" "${extra[@]}" \
          -max_total_time="$seconds" -max_len=65536 -malloc_limit_mb=512 -rss_limit_mb=2048 -timeout=10 \
          -close_fd_mask=3 -print_final_stats=1 2>&1 | tee "${label}.log" |
          grep -E '^(Done|INFO: seed corpus|stat::(number_of_executed_units|average_exec_per_sec)|==[0-9]+==|SUMMARY|artifact_prefix|Test unit written)' ); then
    :
  fi
  if ! grep -q '^Done ' "build-fuzz/${label}.log"; then
    echo "$label FAILED; see build-fuzz/${label}.log" >&2
    tail -40 "build-fuzz/${label}.log" >&2
    status=1
  fi
done
exit $status
