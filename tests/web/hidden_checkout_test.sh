#!/usr/bin/env bash
# The browser build's data package from a checkout under a hidden folder
# (~/.local/src/quillet and the like): every file of data/ is packaged, and a
# hidden file inside data/ still is not.
#
#   hidden_checkout_test.sh SOURCE_DIR SCRATCH_DIR
set -euo pipefail
source_dir=$1
scratch=$2
rm -rf "$scratch"
checkout="$scratch/.hidden/quillet"
mkdir -p "$checkout/platform/web"
cp -r "$source_dir/data" "$checkout/data"
cp "$source_dir/platform/web/data_package.cmake" "$checkout/platform/web/"
echo "an editor's leftover" > "$checkout/data/.planet.png.swp"
unset CMAKE_CXX_COMPILER_LAUNCHER CMAKE_C_COMPILER_LAUNCHER
export NODE_PATH=/usr/share/nodejs
emcmake cmake -S "$source_dir/tests/web/hidden_checkout" -B "$scratch/build" -DCHECKOUT="$checkout" >"$scratch/configure.log" 2>&1 ||
  { cat "$scratch/configure.log"; exit 1; }
cmake --build "$scratch/build" >"$scratch/build.log" 2>&1 || { cat "$scratch/build.log"; exit 1; }
# The loader script lists each packaged file by its path in the page.
listed=$(grep -o '"filename": *"/data/[^"]*"' "$scratch/build/page.js" | sed 's|.*"/data/||; s|"$||' | sort)
expected=$(cd "$source_dir/data" && ls | sort)
if [ "$listed" != "$expected" ]; then
  echo "packaged from $checkout:"; echo "${listed:-(nothing)}"; echo "expected:"; echo "$expected"
  exit 1
fi
echo "all $(echo "$expected" | wc -l) data files packaged from a checkout under .hidden/, the hidden one left out"
