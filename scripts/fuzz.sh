#!/usr/bin/env bash
# Builds the loader fuzzers with clang++ and libFuzzer in build-fuzz and runs
# each for a bounded time (seconds, first argument, default 60). The seeds in
# fuzz/corpus/ are read only; what the fuzzers learn stays in build-fuzz.
# A crash leaves its input in build-fuzz/ (crash-*, oom-*, timeout-*) and
# fails the run.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
jobs=${JOBS:-$(nproc)}

[ -f fuzz/corpus/wav/mono_8_samples.wav ] || python3 fuzz/make_corpus.py
cmake -S fuzz -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build build-fuzz -j "$jobs"

status=0
for name in wav png; do
  exe=build-fuzz/${name}_loader_fuzz
  work=build-fuzz/corpus-$name
  mkdir -p "$work"
  echo "== ${name}_loader_fuzz for ${seconds}s"
  # Stdout and stderr of the loaders are closed (they print a line per
  # rejected file); libFuzzer's own report still comes through.
  if ! (cd build-fuzz && "./${name}_loader_fuzz" "corpus-$name" "../fuzz/corpus/$name" \
          -max_total_time="$seconds" -max_len=65536 -rss_limit_mb=2048 -timeout=10 \
          -close_fd_mask=3 -print_final_stats=1 2>&1 | tee "${name}_fuzz.log" |
          grep -E '^(Done|INFO: seed corpus|stat::number_of_executed_units|==[0-9]+==|SUMMARY|artifact_prefix|Test unit written)' ); then
    :
  fi
  if ! grep -q '^Done ' "build-fuzz/${name}_fuzz.log"; then
    echo "${name}_loader_fuzz FAILED; see build-fuzz/${name}_fuzz.log" >&2
    tail -40 "build-fuzz/${name}_fuzz.log" >&2
    status=1
  fi
done
exit $status
