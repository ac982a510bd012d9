#!/usr/bin/env bash
# A saved world is the same bytes from the native replay tool and from its
# WebAssembly build under Node, and either one reads the other's: the
# play-through cut at its middle, saved by one and played on by the other,
# ends on the hashes of the whole run (tests/data/playthrough.expected).
# Usage: saved_world_crosses.sh NATIVE_REPLAY WASM_REPLAY_JS RECORDING EXPECTED
set -euo pipefail
native_replay=$1 wasm_replay=$2 recording=$3 expected=$4
[ -f "$wasm_replay" ] || { echo "no WebAssembly replay at $wasm_replay: run make web" >&2; exit 1; }
[ -x "$native_replay" ] || { echo "no native replay at $native_replay: build the desktop first (make build)" >&2; exit 1; }
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
want=$(awk '{print $1, $2}' "$expected")
middle=1300
status=0

native_first=$("$native_replay" "$recording" --save-after $middle "$work/native.qsav")
wasm_first=$(node "$wasm_replay" "$recording" --save-after $middle "$work/wasm.qsav")
if ! cmp -s "$work/native.qsav" "$work/wasm.qsav"; then
  echo "the two builds saved different bytes for the same world"
  status=1
fi
stream_so_far=$(echo "$native_first" | awk '$1 == "stream" {print $2}')
[ "$stream_so_far" = "$(echo "$wasm_first" | awk '$1 == "stream" {print $2}')" ] || status=1

ends() {  # the state and stream lines of a replay's report, as in EXPECTED
  grep -E '^(state|stream) ' | awk '{print $1, $2}'
}
wasm_on_native=$(node "$wasm_replay" "$recording" --load "$work/native.qsav" $middle "$stream_so_far" | ends)
native_on_wasm=$("$native_replay" "$recording" --load "$work/wasm.qsav" $middle "$stream_so_far" | ends)
for pair in "WebAssembly on the native save:$wasm_on_native" "native on the WebAssembly save:$native_on_wasm"; do
  what=${pair%%:*} got=${pair#*:}
  if [ "$got" != "$want" ]; then
    echo "$what ended on"
    echo "$got" | sed 's/^/  /'
    echo "instead of"
    echo "$want" | sed 's/^/  /'
    status=1
  else
    echo "$what: the whole run's hashes"
  fi
done
exit $status
