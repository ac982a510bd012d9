#!/usr/bin/env bash
# The README's controls table is the one packaging/controls.tsv makes: the
# table under "## Controls" must be, line for line, what
# `awk -v format=markdown -f packaging/controls_table.awk packaging/controls.tsv`
# prints, so an edit of the README's table or of the data file alone fails.
# Usage: controls_table_in_readme.sh SOURCE_DIR
set -euo pipefail
source_dir=$1
expected=$(awk -v format=markdown -f "$source_dir/packaging/controls_table.awk" "$source_dir/packaging/controls.tsv")
# The table rows of the "## Controls" section, up to the first line that is
# not a row.
found=$(awk '/^## / { in_section = ($0 == "## Controls"); next }
             in_section && /^\|/ { print; seen = 1; next }
             seen { exit }' "$source_dir/README.md")
if [[ "$found" != "$expected" ]]; then
  echo "README.md's controls table differs from packaging/controls.tsv (< README, > data):"
  diff <(printf '%s\n' "$found") <(printf '%s\n' "$expected") || true
  echo "Edit packaging/controls.tsv, then paste the output of"
  echo "  awk -v format=markdown -f packaging/controls_table.awk packaging/controls.tsv"
  echo "under \"## Controls\" in README.md."
  exit 1
fi
echo "README.md's controls table is packaging/controls.tsv's ($(printf '%s\n' "$found" | wc -l) lines)"
