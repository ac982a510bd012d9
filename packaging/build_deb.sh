#!/usr/bin/env bash
# Builds the Debian package from a configured and built tree and checks it
# with lintian, which prints its warnings and fails on an error.
# Usage: build_deb.sh BUILD_DIR OUTPUT_DIR
set -euo pipefail
build=$1
out=$2
mkdir -p "$out"
rm -f "$out"/quillet_*.deb
cpack -G DEB --config "$build/CPackConfig.cmake" -B "$out"
deb=$(ls "$out"/quillet_*.deb)
echo "lintian $deb"
lintian --fail-on error "$deb"
