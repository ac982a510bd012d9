#!/usr/bin/env bash
# Runs a command with an X display: the real one when there is one, otherwise
# a fresh Xvfb screen large enough for a 1920 x 1080 window.
set -euo pipefail
if [ -n "${DISPLAY:-}" ] && xdpyinfo >/dev/null 2>&1; then
  exec "$@"
fi
exec xvfb-run -a -s "-screen 0 1920x1080x24" "$@"
