#!/usr/bin/env bash
# Installs the Debian packages that are missing, of one of three sets, on Debian 12 or 13:
#   scripts/install-deps.sh run      what building and running the saver need (./run.sh)
#   scripts/install-deps.sh package  that and what making the Debian package needs
#   scripts/install-deps.sh [build]  that and what every test needs (./test.sh)
# apt's output goes to a log (build/logs/install-deps.log, or OLVENAR_LOG_DIR's); its
# summary line stays on the terminal.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)

# Each set has the names both releases share and one list per release; a release's own
# packages (and new names) go into its list.
run_common=(
  cmake g++ make pkg-config
  libx11-dev libxext-dev libxrandr-dev libxss-dev libxtst-dev libfreetype-dev libfontconfig-dev libpng-dev
  libxcomposite-dev fonts-liberation
  libwayland-dev wayland-protocols libxkbcommon-dev x11proto-dev
)
# The wlr protocol files (screencopy, the layer shell; the virtual keyboard and pointer of the
# tests), as each release packages them.
run_12=(librust-wayland-protocols-dev)
run_13=(librust-wayland-protocols-wlr-dev librust-wayland-protocols-misc-dev)

package_common=(dpkg-dev file librsvg2-bin)
package_12=()
package_13=()

# The tests' faces: Liberation and DejaVu by name, Noto Mono for a face with only a regular
# file.
build_common=(
  libxdamage-dev libxfixes-dev libxres-dev
  googletest libgtest-dev libbenchmark-dev libpixman-1-dev jq bsdextrautils
  xvfb xdotool xcompmgr x11-xkb-utils
  clang libclang-rt-dev
  lintian appstream desktop-file-utils python3
  xss-lock x11-xserver-utils x11-apps xscreensaver xscreensaver-data-extra strace openbox
  fonts-dejavu-core fonts-noto-mono
  sway swayidle swaylock weston
)
# The Wayland tests' compositors are sway headless (1.10 with the session lock on Debian 13,
# 1.7 with the layer shell only on Debian 12) and weston (neither). Debian 12 has no package
# with the virtual keyboard's protocol file: the tests type with wtype there.
build_12=(xautolock wtype)
# Debian 13 has no xautolock: its test skips there.
build_13=()

usage() { echo "usage: $0 [run|package|build]" >&2; exit 2; }
set_name=${1:-build}
[ $# -le 1 ] || usage
case "$set_name" in
  run) purpose="building and running the saver"; sets=(run) ;;
  package) purpose="building and running the saver and making its package"; sets=(run package) ;;
  build) purpose="building the package and running the tests"; sets=(run package build) ;;
  *) usage ;;
esac

# The release: 12 or 13; a later or unnamed one (testing, unstable) takes Debian 13's names.
. /etc/os-release
release=${VERSION_ID:-}
case "${ID:-}:$release" in
  debian:12) ;;
  debian:13) ;;
  *) echo "install-deps: ${PRETTY_NAME:-an unknown system}: not Debian 12 or 13, using Debian 13's package names"
     release=13 ;;
esac
echo "install-deps: Debian $release, the packages for $purpose"

packages=()
for s in "${sets[@]}"; do
  common="${s}_common[@]"
  own="${s}_${release}[@]"
  packages+=("${!common}" "${!own}")
done
if [ "$release" = 13 ] && [ "$set_name" = build ]; then
  echo "install-deps: xautolock is not in Debian 13: left out (its test skips)"
fi

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

log_dir=${OLVENAR_LOG_DIR:-$repo/build/logs}
mkdir -p "$log_dir"
log="$log_dir/install-deps.log"
echo "install-deps: installing ${#missing[@]} packages (apt's output: $log): ${missing[*]}"
sudo=()
[ "$(id -u)" -eq 0 ] || sudo=(sudo)
export DEBIAN_FRONTEND=noninteractive
status=0
{
  "${sudo[@]}" apt-get update &&
    "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
} >"$log" 2>&1 || status=$?
summary=$(grep -E '^[0-9]+ upgraded, [0-9]+ newly installed' "$log" || true)
[ -z "$summary" ] || echo "install-deps: $summary"
if [ "$status" -ne 0 ]; then
  echo "install-deps: apt-get failed ($status); the end of $log:" >&2
  tail -n 15 "$log" >&2
  exit "$status"
fi
