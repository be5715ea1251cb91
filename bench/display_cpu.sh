#!/usr/bin/env bash
# How much CPU the saver uses on a real X server: `olvenar /s` with the default settings
# (interval 250 ms) on a 1920x1080 Xvfb screen of its own, for SECONDS (default 10).
# Prints user+system CPU time over wall time, for the whole run (start-up, desktop capture
# and intro included; /usr/bin/time) and for the run after its first 2 seconds (/proc),
# with the X server's own CPU time over that stretch beside it (putting the pictures on
# the screen is the server's work).
# Usage: [INTRO_TYPE=K] bench/display_cpu.sh [path/to/olvenar] [SECONDS]
# INTRO_TYPE sets "introType" (say 5 for a push, -3 for the clock alone); unset, each run
# picks a random intro as the saver does by default.
set -euo pipefail
bin=$(realpath "${1:-build/olvenar}")
seconds=${2:-10}
work=$(mktemp -d)
xvfb=""
cleanup() {
  [ -n "$xvfb" ] && kill "$xvfb" 2>/dev/null && wait "$xvfb" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
[ -s "$work/display" ] || { echo "Xvfb did not start; see $work/xvfb.log" >&2; exit 1; }
mkdir -p "$work/config/olvenar" "$work/run"
if [ -n "${INTRO_TYPE:-}" ]; then
  printf '[Screen Saver.Olvenar]\nintroType=%s\n' "$INTRO_TYPE" >"$work/config/olvenar/control.ini"
fi
chmod 700 "$work/run"
export DISPLAY=":$(head -n1 "$work/display")" XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/run"

/usr/bin/time -f "%U %S %e" -o "$work/time" "$bin" /s &
timer=$!
saver=""
for _ in $(seq 100); do saver=$(pgrep -P "$timer" || true); [ -n "$saver" ] && break; sleep 0.02; done
[ -n "$saver" ] || { echo "olvenar did not start" >&2; exit 1; }

ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
sleep 2
t0=$(ticks "$saver"); x0=$(ticks "$xvfb"); w0=$(date +%s.%N)
sleep $((seconds - 2))
t1=$(ticks "$saver"); x1=$(ticks "$xvfb"); w1=$(date +%s.%N)
kill -TERM "$saver"
wait "$timer"

hz=$(getconf CLK_TCK)
read -r user sys wall <"$work/time"
awk -v u="$user" -v s="$sys" -v w="$wall" 'BEGIN { printf "whole run:   %.2f s CPU (user %.2f, sys %.2f) in %.2f s = %.2f %% of one core\n", u + s, u, s, w, 100 * (u + s) / w }'
awk -v a="$t0" -v b="$t1" -v hz="$hz" -v w0="$w0" -v w1="$w1" 'BEGIN { c = (b - a) / hz; printf "after 2 s:   %.2f s CPU in %.2f s = %.2f %% of one core\n", c, w1 - w0, 100 * c / (w1 - w0) }'
awk -v a="$x0" -v b="$x1" -v hz="$hz" -v w0="$w0" -v w1="$w1" 'BEGIN { c = (b - a) / hz; printf "X server:    %.2f s CPU in %.2f s = %.2f %% of one core (same stretch)\n", c, w1 - w0, 100 * c / (w1 - w0) }'
