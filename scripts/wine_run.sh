#!/usr/bin/env bash
# Runs a Windows program under wine64 with a prefix of the build's own.
# Usage: wine_run.sh PREFIX DLL_FOLDER PROGRAM [ARG...]
# The prefix is made on first use (one wineboot, under a lock, so parallel
# tests wait for it rather than racing); DLL_FOLDER goes on WINEPATH, so the
# programs find SDL2.dll.
set -euo pipefail
prefix=$1 dlls=$2
shift 2
export WINEPREFIX=$prefix WINEDEBUG=-all WINEDLLOVERRIDES="mscoree,mshtml=" WINEARCH=win64
export WINEPATH="Z:${dlls//\//\\}"
# Ready only once made whole: wineboot writes system.reg long before it ends.
ready=$prefix/.made
if [ ! -f "$ready" ]; then
  mkdir -p "$(dirname "$prefix")"
  (
    flock 9
    if [ ! -f "$ready" ]; then
      rm -rf "$prefix"
      /usr/lib/wine/wine64 wineboot --init >/dev/null 2>&1
      /usr/lib/wine/wineserver -w
      # wineboot links the profile's Desktop, Documents, ... to the user's
      # own folders; the build's prefix keeps folders of its own.
      find "$prefix/drive_c/users" -maxdepth 2 -type l | while read -r link; do
        rm "$link" && mkdir "$link"
      done
      touch "$ready"
    fi
  ) 9>"$prefix.lock"
fi
exec /usr/lib/wine/wine64 "$@"
