#!/usr/bin/env bash
# Checks that every C and C++ file git tracks is formatted as .clang-format
# says, and names the files that drift. `check_format.sh --fix` formats them
# in place instead. make test runs the check (test source_format), so CI
# fails on drift; the version that counts is Debian's clang-format, which
# install_deps.sh puts in the test set.
set -euo pipefail
cd "$(dirname "$0")/.."

command -v clang-format >/dev/null || {
  echo "check_format.sh: clang-format is missing (scripts/install_deps.sh test installs it)" >&2
  exit 2
}
# What git tracks, and new files it does not ignore; outside a checkout, every
# source but the build directories.
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
  mapfile -t listed < <(git ls-files --cached --others --exclude-standard -- '*.c' '*.cpp' '*.h')
else
  mapfile -t listed < <(find . \( -name 'build*' -prune \) -o \( -name '*.c' -o -name '*.cpp' -o -name '*.h' \) -print)
fi
files=()
for f in "${listed[@]}"; do [ -f "$f" ] && files+=("$f"); done
[ ${#files[@]} -gt 0 ] || { echo "check_format.sh: no C or C++ sources found" >&2; exit 2; }

if [ "${1:-}" = --fix ]; then
  clang-format -i -- "${files[@]}"
  exit 0
fi

# One run over all files; each drifting line is reported as
# "path:line:col: error: code should be clang-formatted".
report=$(clang-format --dry-run --Werror -- "${files[@]}" 2>&1) || true
mapfile -t drifted < <(sed -n 's/^\(.*\):[0-9]*:[0-9]*: error: code should be clang-formatted.*/\1/p' <<<"$report" | sort -u)
if [ ${#drifted[@]} -eq 0 ] && grep -q 'error' <<<"$report"; then
  echo "$report" >&2
  exit 2
fi
if [ ${#drifted[@]} -gt 0 ]; then
  echo "Not formatted as .clang-format says ($(clang-format --version)):" >&2
  printf '  %s\n' "${drifted[@]}" >&2
  echo "Run scripts/check_format.sh --fix, or clang-format -i on these files." >&2
  exit 1
fi
echo "All ${#files[@]} C and C++ sources are formatted."
