#!/usr/bin/env bash
# The Wayland figures of docs/wayland.md: the saver as a session lock under sway headless
# beside swaylock, in the same rounds (five, or the number given), each figure's median and
# range. Needs sway 1.10 or later and swaylock (Debian 13), and a build with the benchmarks:
#   bench/wayland.sh [BUILD_DIR] [ROUNDS]
set -euo pipefail
build=${1:-build}
rounds=${2:-5}
cmake --build "$build" --target olvenar olvenar-wayland-saver olvenar-test-desktop olvenar-wayland-lock-probe >/dev/null
echo "sway $(sway --version | awk '{print $3}'), swaylock $(swaylock --version 2>&1 | awk '{print $3}'), $(nproc) cores, $rounds rounds"
"$build/bench/olvenar-wayland-lock-probe" "$build/olvenar" "$build/tests/olvenar-test-desktop" "$rounds"
