#!/usr/bin/env bash
# Installs the Debian packages that building, running and testing need, when any is missing.
set -euo pipefail

packages=(
  cmake g++ make pkg-config
  libsdl2-dev libx11-dev libxdamage-dev libxext-dev libxres-dev libxfixes-dev libxss-dev libxtst-dev libxrandr-dev libfreetype-dev libfontconfig-dev libpng-dev fonts-liberation
  googletest libgtest-dev libbenchmark-dev libpixman-1-dev jq bsdextrautils
  xvfb xdotool
  clang libclang-rt-14-dev
  dpkg-dev file lintian
  xss-lock xautolock x11-xserver-utils x11-apps
  xscreensaver-data-extra strace openbox
)

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
