#!/usr/bin/env bash
# The test suite under the sanitizers: every test built with AddressSanitizer
# and UndefinedBehaviorSanitizer (halting on the first report), then the audio
# tests and the asset-reload tests with ThreadSanitizer, where the mixer's
# audio thread meets the game's thread.
#
# The suppression files next to this script name system libraries (Mesa,
# LLVM, X11, SDL, the audio back ends) and, of our own code, only the
# pictures and sounds the loaders hand out for good. Build directories:
# build-asan and build-tsan.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$(pwd)
jobs=${JOBS:-$(nproc)}

# intercept_tls_get_addr=0: the runtime tells glibc's dynamic TLS blocks by a
# guess at their header that misfires on this glibc, and LeakSanitizer then
# scans a bogus range and crashes at exit ("Tracer caught signal 11", DTLS at
# 0xeff); the layout of a start-up with a second thread (the files read while
# the driver loads) made it common. Leaks are still found in every heap block.
export ASAN_OPTIONS="detect_leaks=1:abort_on_error=0:halt_on_error=1:detect_stack_use_after_return=1:strict_string_checks=1:intercept_tls_get_addr=0"
export LSAN_OPTIONS="suppressions=$root/scripts/lsan.supp:print_suppressions=0"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"
export TSAN_OPTIONS="suppressions=$root/scripts/tsan.supp:halt_on_error=1:second_deadlock_stack=1"

echo "== AddressSanitizer + UndefinedBehaviorSanitizer: whole suite (build-asan)"
cmake -S . -B build-asan -DQUILLET_SANITIZE=ON >/dev/null
cmake --build build-asan -j "$jobs"
# LeakSanitizer records each allocation's stack by frame pointers, which is
# fast, but the GL driver and X libraries are built without them, and the
# driver is unloaded when a test closes its display: a leak of theirs then
# comes with a stack of unknown frames that no suppression can match (in
# every test that starts and ends the platform, on some machines). So a test
# that fails is run once more with full unwinding (five times slower, too slow
# for the whole suite), which names those frames; a fault of ours fails both
# runs, the second with the fuller stack.
if ! scripts/with_display.sh ctest --test-dir build-asan --output-on-failure -j "$jobs" -LE soak; then
  echo "== The failed tests again, their allocations unwound in full"
  ASAN_OPTIONS="$ASAN_OPTIONS:fast_unwind_on_malloc=0" \
    scripts/with_display.sh ctest --test-dir build-asan --output-on-failure -j "$jobs" --rerun-failed
fi

echo "== ThreadSanitizer: audio, reload and read-ahead tests (build-tsan)"
cmake -S . -B build-tsan -DQUILLET_TSAN=ON >/dev/null
targets=()
known=$(cmake --build build-tsan --target help)
for t in audio_tests platform_tests game_draw_tests sdl_platform_tests; do
  if grep -q "^\.\.\. $t\$" <<<"$known"; then targets+=("$t"); fi
done
cmake --build build-tsan -j "$jobs" --target "${targets[@]}"
# All of the audio tests; of the others, only those that reload assets, and
# the start-up files read on a worker.
status=0
for t in "${targets[@]}"; do
  exe=build-tsan/tests/$t
  filter='*'
  [ "$t" = audio_tests ] || filter='*Reload*:*reload*'
  [ "$t" = sdl_platform_tests ] && filter='AssetReadAhead*'
  if [ "$t" != audio_tests ] && ! "$exe" --gtest_list_tests --gtest_filter="$filter" | grep -q '^  '; then
    continue
  fi
  echo "-- $t ($filter)"
  scripts/with_display.sh "$exe" --gtest_filter="$filter" || status=1
done
exit $status
