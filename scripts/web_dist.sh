#!/usr/bin/env bash
# make web-dist: the browser build as one zip for any static host.
# Usage: web_dist.sh OUT.zip WEB_BUILD_DIR HOSTING.md FILE...
# The zip holds the FILEs (paths inside WEB_BUILD_DIR) at its root, HOSTING.md,
# and beside each file of 4 KiB or more but the PNGs (compressed already) a
# .gz copy, and a .br copy when Debian's brotli is installed, for hosts that
# serve precompressed files.
set -euo pipefail
[ $# -ge 4 ] || { echo "usage: web_dist.sh OUT.zip WEB_BUILD_DIR HOSTING.md FILE..." >&2; exit 2; }
zip_path=$(realpath -m "$1")
web_dir=$2
hosting=$3
shift 3

stage=$(mktemp -d)
trap 'rm -rf "$stage"' EXIT
for file in "$@"; do
  cp "$web_dir/$file" "$stage/$file"
done
cp "$hosting" "$stage/HOSTING.md"
for file in "$@"; do
  case "$file" in *.png) continue ;; esac
  [ "$(stat -c %s "$stage/$file")" -ge 4096 ] || continue
  gzip -9 -n -k "$stage/$file"
  if command -v brotli >/dev/null; then brotli -q 11 -k "$stage/$file"; fi
done

mkdir -p "$(dirname "$zip_path")"
rm -f "$zip_path"
(cd "$stage" && zip -q -X -9 -r "$zip_path" .)
echo "web-dist: $zip_path ($(stat -c %s "$zip_path") bytes)"
plain=0 gz=0 br=0
for file in "$@"; do
  size=$(stat -c %s "$stage/$file")
  plain=$((plain + size))
  if [ -e "$stage/$file.gz" ]; then gz=$((gz + $(stat -c %s "$stage/$file.gz"))); else gz=$((gz + size)); fi
  if [ -e "$stage/$file.br" ]; then br=$((br + $(stat -c %s "$stage/$file.br"))); else br=$((br + size)); fi
done
summary="web-dist: a first visit downloads $plain bytes; $gz from a host that sends the .gz copies"
command -v brotli >/dev/null && summary+="; $br from one that sends the .br copies"
echo "$summary"
