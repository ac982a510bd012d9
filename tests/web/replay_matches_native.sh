#!/usr/bin/env bash
# The replay tool's report on one recording, native and WebAssembly (under
# Node), must be the same text: frames, commands, sounds and both hashes.
# Usage: replay_matches_native.sh NATIVE_REPLAY WASM_REPLAY_JS RECORDING
set -euo pipefail
native_replay=$1 wasm_replay=$2 recording=$3
[ -f "$wasm_replay" ] || { echo "no WebAssembly replay at $wasm_replay: run make web" >&2; exit 1; }
[ -x "$native_replay" ] || { echo "no native replay at $native_replay: build the desktop first (make build)" >&2; exit 1; }
native=$("$native_replay" "$recording")
wasm=$(node "$wasm_replay" "$recording")
if [ "$native" != "$wasm" ]; then
  echo "the WebAssembly replay differs from the native one"
  echo "(hashes alone differing: they must be defined over field values, not offsets or addresses)"
  diff <(echo "$native") <(echo "$wasm") | sed 's/^/  /'
  exit 1
fi
echo "$native"
echo "same in WebAssembly"
