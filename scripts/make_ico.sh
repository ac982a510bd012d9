#!/usr/bin/env bash
# Writes a Windows .ico holding PNG pictures as they are (Windows Vista and
# later read PNG entries). Usage: make_ico.sh OUT.ico SIZE:FILE.png...
set -euo pipefail
out=$1
shift
le16() { printf "\\x$(printf %02x $(($1 & 255)))\\x$(printf %02x $(($1 >> 8 & 255)))"; }
le32() { le16 $(($1 & 65535)); le16 $(($1 >> 16 & 65535)); }
{
  le16 0; le16 1; le16 $#  # reserved, type 1 (icon), count
  offset=$((6 + 16 * $#))
  for entry in "$@"; do
    size=${entry%%:*} file=${entry#*:}
    bytes=$(stat -c %s "$file")
    side=$((size >= 256 ? 0 : size))  # 0 means 256
    printf "\\x$(printf %02x $side)\\x$(printf %02x $side)\\x00\\x00"  # width, height, colours, reserved
    le16 1; le16 32; le32 "$bytes"; le32 "$offset"  # planes, bits per pixel, size, offset
    offset=$((offset + bytes))
  done
  for entry in "$@"; do cat "${entry#*:}"; done
} >"$out"
