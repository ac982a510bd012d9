#!/usr/bin/env bash
# The test suite under the sanitizers: every test built with AddressSanitizer
# and UndefinedBehaviorSanitizer (halting on the first report, the asan
# preset), then the tests labelled tsan with ThreadSanitizer (the tsan
# preset): the audio tests, the asset-reload tests and the start-up files
# read ahead, where a second thread meets the game's.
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
cmake --preset asan >/dev/null
cmake --build --preset asan -j "$jobs"
# LeakSanitizer records each allocation's stack by frame pointers, which is
# fast, but the GL driver and X libraries are built without them, and the
# driver is unloaded when a test closes its display: a leak of theirs then
# comes with a stack of unknown frames that no suppression can match (in
# every test that starts and ends the platform, on some machines). So a test
# that fails is run once more with full unwinding (five times slower, too slow
# for the whole suite), which names those frames; a fault of ours fails both
# runs, the second with the fuller stack.
if ! scripts/with_display.sh ctest --preset asan -j "$jobs"; then
  echo "== The failed tests again, their allocations unwound in full"
  ASAN_OPTIONS="$ASAN_OPTIONS:fast_unwind_on_malloc=0" \
    scripts/with_display.sh ctest --preset asan -j "$jobs" --rerun-failed
fi

echo "== ThreadSanitizer: the tests labelled tsan (build-tsan)"
cmake --preset tsan >/dev/null
# Only the programs that hold those tests (the build preset's targets).
cmake --build --preset tsan -j "$jobs"
scripts/with_display.sh ctest --preset tsan -j "$jobs"
