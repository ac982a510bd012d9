#!/usr/bin/env bash
# Unpacks the zip of make web-dist into a fresh folder and checks it as a
# host would get it: index.html at its root, HOSTING.md naming the MIME
# types, and every .gz (and .br) file the exact bytes of the file beside it.
# Usage: web_dist_unpack.sh ZIP FOLDER
set -euo pipefail
zip=$(realpath -m "$1") folder=$2
[ -f "$zip" ] || { echo "no $zip: make web-dist writes it (make test builds it first)" >&2; exit 1; }
rm -rf "$folder"
mkdir -p "$folder"
unzip -q "$zip" -d "$folder"
cd "$folder"
[ -f index.html ] || { echo "index.html is not at the zip's root" >&2; exit 1; }
grep -q "application/wasm" HOSTING.md && grep -q "application/manifest+json" HOSTING.md ||
  { echo "HOSTING.md does not name the MIME types" >&2; exit 1; }
compressed=0
for file in quillet.js quillet.wasm quillet.data; do
  [ -f "$file.gz" ] || { echo "no $file.gz" >&2; exit 1; }
done
for packed in *.gz *.br; do
  [ -e "$packed" ] || continue
  original=${packed%.*}
  case "$packed" in
    *.gz) gzip -dc "$packed" | cmp - "$original" ;;
    *.br) brotli -dc "$packed" | cmp - "$original" ;;
  esac
  compressed=$((compressed + 1))
done
if command -v brotli >/dev/null; then
  for file in quillet.js quillet.wasm quillet.data; do
    [ -f "$file.br" ] || { echo "brotli is installed but there is no $file.br" >&2; exit 1; }
  done
fi
echo "web-dist: $(stat -c %s "$zip") bytes, $compressed compressed copies, each decompresses to its original"
