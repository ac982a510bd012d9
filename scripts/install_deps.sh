#!/usr/bin/env bash
# Installs the Debian packages one command needs, only those missing.
# Usage: install_deps.sh SET...   (play, test, bench, fuzz, sanitize, web,
# package, dev, windows). Uses sudo only when not already root.
set -euo pipefail

declare -A sets
# Building and playing the desktop game (make run).
sets[play]="build-essential cmake pkg-config libsdl2-dev libglew-dev libstb-dev libx11-dev"
# Every test of make test: GoogleTest, a virtual display, keys and screenshots,
# the format check, and the sets of the targets make test builds and checks.
sets[test]="libgtest-dev xvfb xauth xdotool x11-utils libgl1-mesa-dri imagemagick clang-format clang-tidy"
sets[bench]="libbenchmark-dev valgrind time"
sets[fuzz]="clang libclang-rt-14-dev"
# The sanitizer builds use the default compiler, g++, whose sanitizer runtimes
# come with build-essential; only the fuzzers need clang.
sets[sanitize]=""
# The browser build (make web), its zip with precompressed copies (make
# web-dist: zip, unzip, brotli) and their tests in the three engines: Chromium
# headless; Firefox ESR (WebDriver BiDi built in) and WebKitGTK's MiniBrowser
# driven by WebKitWebDriver, both in a window on their own Xvfb screen and
# playing into a private PulseAudio null sink (pactl, parec).
sets[web]="emscripten nodejs chromium firefox-esr webkit2gtk-driver libwebkit2gtk-4.1-0 xvfb pulseaudio pulseaudio-utils zip unzip brotli"
# make package: CPack's Depends comes from dpkg-shlibdeps (dpkg-dev), which
# finds the binaries with file; the desktop and AppStream validators; lintian.
sets[package]="dpkg-dev file desktop-file-utils appstream lintian"
sets[dev]="inotify-tools"
# The Windows build (make windows): the mingw-w64 cross compiler (POSIX
# threads, for std::thread), wine to run its tests and the game, dpkg-dev for
# apt-get source (SDL2 and GLEW are built from Debian's sources,
# scripts/windows_deps.sh), zip for the player's zip, python3 for the
# session test's sound check.
sets[windows]="g++-mingw-w64-x86-64-posix wine64 dpkg-dev zip unzip python3"
# make test proves every target, so it needs what each of them needs.
includes_test="play web package dev windows"

[ $# -gt 0 ] || set -- play
wanted=()
for s in "$@"; do
  [ -n "${sets[$s]+x}" ] || { echo "install_deps.sh: unknown set '$s'" >&2; exit 2; }
  wanted+=("$s")
  case "$s" in
    test) wanted+=($includes_test) ;;
    bench | sanitize) wanted+=(test $includes_test) ;;
    fuzz | web | package | dev | windows) wanted+=(play) ;;
  esac
done

packages=()
for s in "${wanted[@]}"; do packages+=(${sets[$s]}); done
missing=()
for p in $(printf '%s\n' "${packages[@]}" | sort -u); do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
