#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, only when one is
# missing. Uses sudo only when not already root.
set -euo pipefail
packages=(build-essential cmake pkg-config libsdl2-dev libglew-dev libstb-dev libgtest-dev
          xvfb xauth xdotool libgl1-mesa-dri imagemagick sox
          clang libclang-rt-14-dev libbenchmark-dev)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
