#!/usr/bin/env bash
# Runs clang-tidy, with the checks of .clang-tidy, over the product code: the
# sources of game/, renderer/, audio/ and platform/ that the desktop build
# compiles (platform/web/ is compiled by Emscripten only and is not among
# them), and the product headers they include. Any finding fails the run.
# make test runs it as the test static_analysis; the version that counts is
# Debian's clang-tidy 14, which install_deps.sh puts in the test set.
#
#   scripts/check_tidy.sh BUILD_DIR [JOBS]
#
# It reads BUILD_DIR/compile_commands.json (CMake writes it). The shared game
# library's entries are left out: they compile the same files again, with a
# GCC-only flag clang does not know; so is stb_image_impl.cpp, which only
# compiles Debian's stb_image (its findings would be Debian's, and its
# analysis the longest of all).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=$(cd "${1:?usage: check_tidy.sh BUILD_DIR [JOBS]}" && pwd)
jobs=${2:-2}
command -v clang-tidy >/dev/null || {
  echo "check_tidy.sh: clang-tidy is missing (scripts/install_deps.sh test installs it)" >&2
  exit 2
}
[ -f "$build/compile_commands.json" ] || {
  echo "check_tidy.sh: no $build/compile_commands.json" >&2
  exit 2
}
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT

# CMake writes one entry per "{ ... }" block of lines; keep those of the
# product's own targets.
awk -v root="$root" '
  /^\{/ { entry = ""; keep = 1 }
  { entry = entry $0 "\n" }
  /"command":.*quillet_game_shared\.dir/ { keep = 0 }
  /"file":/ && $0 !~ ("\"" root "/(game|renderer|audio|platform)/") { keep = 0 }
  /"file":.*\/stb_image_impl\.cpp"/ { keep = 0 }
  /^\}/ { if (keep) { sub(/,?\n$/, "", entry); kept[++n] = entry } }
  END {
    print "["
    for (i = 1; i <= n; ++i) print kept[i] (i < n ? "," : "")
    print "]"
  }' "$build/compile_commands.json" >"$scratch/compile_commands.json"
mapfile -t files < <(sed -n 's/^ *"file": "\(.*\)",\{0,1\}$/\1/p' "$scratch/compile_commands.json" | sort -u)
[ ${#files[@]} -gt 0 ] || { echo "check_tidy.sh: no product sources in the compile commands" >&2; exit 2; }

# One clang-tidy per file, JOBS at a time; the findings gathered in order.
printf '%s\n' "${files[@]}" | xargs -P "$jobs" -I{} sh -c \
  'clang-tidy --quiet -p "$1" --header-filter="^$2/(game|renderer|audio|platform)/" "$3" >"$1/$(echo "$3" | tr / _).log" 2>&1 || true' \
  sh "$scratch" "$root" {}
findings=$(cat "$scratch"/*.log | grep -E '(warning|error): ' | sort -u || true)
if [ -n "$findings" ]; then
  cat "$scratch"/*.log | grep -Ev '^[0-9]+ warnings? (and [0-9]+ errors? )?generated\.$|^Suppressed [0-9]+ warnings|^Use -header-filter' >&2
  echo "clang-tidy ($(clang-tidy --version | sed -n 's/.*version \([0-9.]*\).*/\1/p')): $(wc -l <<<"$findings") findings in the product code" >&2
  exit 1
fi
echo "clang-tidy: ${#files[@]} product sources, no findings"
