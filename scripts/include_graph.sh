#!/usr/bin/env bash
# Counts the #include "folder/..." arrows between the top-level folders (the
# platform's subfolders each count as a folder of their own), one row per
# pair of folders: count, from, to. Arrows inside one folder are left out.
# Run from anywhere: scripts/include_graph.sh [repository root]
set -euo pipefail
root=${1:-$(cd "$(dirname "$0")/.." && pwd)}
cd "$root"
git ls-files '*.cpp' '*.h' '*.c' | while read -r file; do
  { grep -Eo '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^"]+"' "$file" || true; } | sed -E 's/.*"([^"]+)"/\1/' |
    while read -r target; do
      [[ $target == */* ]] || continue
      echo "$file $target"
    done
done | awk '
  function room(path,   parts, n) {
    n = split(path, parts, "/")
    if (parts[1] == "platform" && n > 2) return parts[1] "/" parts[2]
    return parts[1]
  }
  { from = room($1); to = room($2); if (from != to) count[from " -> " to]++ }
  END { for (arrow in count) printf "%4d  %s\n", count[arrow], arrow }' | sort -k2
