#!/usr/bin/env bash
# Renews the recorded play-through after a deliberate change of a game rule
# (`make playthrough`): when the committed recording no longer walks its
# route (climb, a walker's hit, a death, the rebuild, Escape), a new one is
# recorded by quillet_make_playthrough (trying a few seeds); then the
# expected hashes are rewritten from a replay. Review and commit both files.
#
#   scripts/renew_playthrough.sh BUILD_DIR
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
replay=$build/tools/replay/quillet_replay
make_playthrough=$build/tools/replay/quillet_make_playthrough
recording=tests/data/playthrough.qrec
expected=tests/data/playthrough.expected

if "$replay" "$recording" --route; then
  echo "the recording still walks its route; keeping it"
else
  echo "the recording no longer walks its route; recording a new one"
  renewed=""
  for seed in 7 11 13 17 19; do
    if "$make_playthrough" "$recording.new" 6000 "$seed" 2>"$build/make_playthrough.log"; then
      renewed=yes
      break
    fi
    echo "seed $seed did not make a whole route (see $build/make_playthrough.log)"
  done
  if [ -z "$renewed" ]; then
    rm -f "$recording.new"
    echo "no seed made a whole route: the controller in tools/replay/make_playthrough.cpp needs work" >&2
    exit 1
  fi
  mv "$recording.new" "$recording"
  "$replay" "$recording" --route
fi

"$replay" "$recording" --repeat 2 | awk '$1 == "state" || $1 == "stream" { print $1, $2 }' >"$expected.new"
if [ "$(wc -l <"$expected.new")" -ne 2 ]; then
  rm -f "$expected.new"
  echo "quillet_replay printed no hashes" >&2
  exit 1
fi
mv "$expected.new" "$expected"
echo "wrote $expected:"
cat "$expected"
