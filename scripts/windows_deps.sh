#!/usr/bin/env bash
# Builds the Windows build's libraries from Debian's own sources, once:
# SDL2 (as SDL2.dll, shipped beside the game), GLEW (static) and GoogleTest,
# all with the mingw-w64 toolchain file, into DEPS (default
# build-windows/deps). A prefix that holds all three is left alone.
# Usage: windows_deps.sh [DEPS]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
deps=$(realpath -m "${1:-$root/build-windows/deps}")
toolchain=$root/cmake/mingw-w64-x86_64.cmake
jobs=${JOBS:-8}
stamp=$deps/.complete
[ -f "$stamp" ] && exit 0

sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"

# apt-get source needs a deb-src entry beside the system's deb one: the same
# URIs, suites, components and key.
if ! apt-get source --print-uris libsdl2 >/dev/null 2>&1; then
  system=/etc/apt/sources.list.d/debian.sources
  awk 'BEGIN { RS = ""; ORS = "\n\n" } /Types: deb/ { sub(/Types: deb/, "Types: deb-src"); print }' "$system" |
    $sudo tee /etc/apt/sources.list.d/quillet-deb-src.sources >/dev/null
  $sudo apt-get update -qq
fi

work=$deps.src
rm -rf "$work" "$deps"
mkdir -p "$work" "$deps"
cd "$work"
apt-get source -qq libsdl2 glew >/dev/null 2>&1 || apt-get source libsdl2 glew
sdl=$(find . -maxdepth 1 -type d -name 'libsdl2-*' | head -1)
glew=$(find . -maxdepth 1 -type d -name 'glew-*' | head -1)
[ -n "$sdl" ] && [ -n "$glew" ] || { echo "windows_deps.sh: apt-get source gave no SDL2 or GLEW" >&2; exit 1; }

# No timestamp in the PE header and no build folder in the asserts' file
# names, so the DLL is the same bytes wherever and whenever it is built.
flags=(-DCMAKE_TOOLCHAIN_FILE="$toolchain" -DQUILLET_WINDOWS_DEPS="$deps" -DCMAKE_BUILD_TYPE=Release
  -DCMAKE_C_FLAGS="-ffile-prefix-map=$work/=" -DCMAKE_CXX_FLAGS="-ffile-prefix-map=$work/="
  -DCMAKE_INSTALL_PREFIX="$deps" -DCMAKE_SHARED_LINKER_FLAGS=-Wl,--no-insert-timestamp
  -DCMAKE_EXE_LINKER_FLAGS=-Wl,--no-insert-timestamp)

cmake -S "$sdl" -B sdl-build "${flags[@]}" -DSDL_SHARED=ON -DSDL_STATIC=OFF -DSDL_TEST=OFF \
  -DSDL2_DISABLE_INSTALL_DOCS=ON >/dev/null
cmake --build sdl-build -j "$jobs" >/dev/null
cmake --install sdl-build >/dev/null
install -m 644 "$sdl/LICENSE.txt" "$deps/share/SDL2-LICENSE.txt"

# GLEW's install target writes a .pc for the host; only the library is made
# here, and the .pc below says how to use it statically.
make -C "$glew" -j "$jobs" SYSTEM=linux-mingw64 glew.lib.static >glew-build.log 2>&1 || { cat glew-build.log; exit 1; }
mkdir -p "$deps/include/GL" "$deps/lib/pkgconfig"
install -m 644 "$glew"/include/GL/*.h "$deps/include/GL/"
install -m 644 "$glew/lib/libglew32.a" "$deps/lib/"
cat >"$deps/lib/pkgconfig/glew.pc" <<EOF
prefix=$deps
Name: glew
Description: The OpenGL Extension Wrangler library (static, for Windows)
Version: ${glew#./glew-}
Cflags: -DGLEW_STATIC -I\${prefix}/include
Libs: -L\${prefix}/lib -lglew32 -lopengl32
EOF

cmake -S /usr/src/googletest -B gtest-build "${flags[@]}" -Dgtest_disable_pthreads=OFF >/dev/null
cmake --build gtest-build -j "$jobs" >/dev/null
cmake --install gtest-build >/dev/null

cd "$root"
rm -rf "$work"
touch "$stamp"
echo "Windows libraries built into $deps"
