#!/usr/bin/env bash
# Installs the Debian packages that are missing, of one of two sets:
#   scripts/install-deps.sh run     what building and running the saver need (./run.sh)
#   scripts/install-deps.sh [build] that and what building the package and every test need
#                                   (./test.sh)
set -euo pipefail

run_set=(
  cmake g++ make pkg-config
  libsdl2-dev libx11-dev libxext-dev libxss-dev libxtst-dev libfreetype-dev libfontconfig-dev libpng-dev
  libxcomposite-dev fonts-liberation
)
build_set=(
  libxdamage-dev libxfixes-dev libxrandr-dev libxres-dev
  googletest libgtest-dev libbenchmark-dev libpixman-1-dev jq bsdextrautils
  xvfb xdotool xcompmgr x11-xkb-utils
  clang libclang-rt-14-dev
  dpkg-dev file lintian librsvg2-bin appstream desktop-file-utils python3
  xss-lock xautolock x11-xserver-utils x11-apps xscreensaver
  xscreensaver-data-extra strace openbox
)

case "${1:-build}" in
  run) packages=("${run_set[@]}"); purpose="building and running the saver" ;;
  build) packages=("${run_set[@]}" "${build_set[@]}"); purpose="building the package and running the tests" ;;
  *) echo "usage: $0 [run|build]" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing the Debian packages that $purpose needs: ${missing[*]}"
sudo=""
[ "$(id -u)" -eq 0 ] || sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
