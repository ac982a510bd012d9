#!/usr/bin/env bash
# Runs clang-tidy, with the checks of .clang-tidy, over the product code: the
# sources of game/, renderer/, audio/ and platform/ that the desktop build
# compiles (of platform/web/, only the key rules, which a native test
# compiles), and the product headers they include. Any finding fails the run.
# make test runs it as the test static_analysis; the version that counts is
# Debian's clang-tidy 14 and its run-clang-tidy, which install_deps.sh puts
# in the test set.
#
#   scripts/check_tidy.sh BUILD_DIR [JOBS]
#
# run-clang-tidy reads BUILD_DIR/compile_commands.json (CMake writes it; the
# shared game library is left out of it, platform/dev/CMakeLists.txt says
# why) and takes the files whose paths match the pattern below: the product
# folders, but not stb_image_impl.cpp, which only compiles Debian's stb_image
# (its findings would be Debian's, and its analysis the longest of all).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:?usage: check_tidy.sh BUILD_DIR [JOBS]}" && pwd)
jobs=${2:-2}
for tool in clang-tidy run-clang-tidy; do
  command -v "$tool" >/dev/null || {
    echo "check_tidy.sh: $tool is missing (scripts/install_deps.sh test installs it)" >&2
    exit 2
  }
done
[ -f "$build/compile_commands.json" ] || {
  echo "check_tidy.sh: no $build/compile_commands.json" >&2
  exit 2
}
log=$(mktemp)
trap 'rm -f "$log"' EXIT

product="^$root/(game|renderer|audio|platform)/"
# run-clang-tidy fails only on a file clang-tidy could not compile; a finding
# is a warning line in its output.
set +e
run-clang-tidy -clang-tidy-binary clang-tidy -p "$build" -j "$jobs" -quiet -header-filter="$product" \
  "$product(?!.*/stb_image_impl\.cpp$)" 2>&1 | sed 's/\x1b\[[0-9;]*m//g' >"$log"
status=${PIPESTATUS[0]}
set -e
checked=$(grep -c '^clang-tidy .* -p=' "$log" || true)
[ "$checked" -gt 0 ] || { cat "$log" >&2; echo "check_tidy.sh: no product sources in the compile commands" >&2; exit 2; }
findings=$(grep -E '(warning|error): ' "$log" | sort -u || true)
if [ -n "$findings" ] || [ "$status" -ne 0 ]; then
  grep -Ev '^clang-tidy .* -p=|^[0-9]+ warnings? (and [0-9]+ errors? )?generated\.$|^Suppressed [0-9]+ warnings|^Use -header-filter' "$log" >&2
  echo "clang-tidy ($(clang-tidy --version | sed -n 's/.*version \([0-9.]*\).*/\1/p')): $(grep -c . <<<"$findings") findings in the product code" >&2
  exit 1
fi
echo "clang-tidy: $checked product sources, no findings"
