#!/usr/bin/env bash
# How much CPU the saver uses on a real X server.
#
# Usage: [INTRO_TYPE=K] bench/display_cpu.sh [path/to/olvenar] [SECONDS]
#   `olvenar /s` with the default settings (interval 250 ms) on a 1920x1080 Xvfb screen of
#   its own, for SECONDS (default 10). Prints user+system CPU time over wall time, for the
#   whole run (start-up, desktop capture and intro included; /usr/bin/time) and for the run
#   after its first 2 seconds (/proc), with the X server's own CPU time over that stretch
#   beside it (putting the pictures on the screen is the server's work). INTRO_TYPE sets
#   "introType" (say 5 for a push, -3 for the clock alone); unset, each run picks a random
#   intro as the saver does by default.
#
# Usage: bench/display_cpu.sh peers [path/to/olvenar] [SECONDS] [ROUNDS]
#   The saver beside other savers of the desktop, on one Xvfb per screen size (1920x1080,
#   3840x2160), one program after another, ROUNDS times (default 3) for SECONDS each
#   (default 20): `olvenar /s` with the clock alone, with a push intro and with the default
#   settings, and the hacks `decayscreen -root` and `barcode -root -mode clock24` (Debian
#   package xscreensaver-data-extra). For each: CPU-s per second of the program and of the
#   X server over the same stretch (from the program's start), and the program's peak
#   memory (VmHWM). Then the start-up probe (olvenar-start-probe, built with the
#   benchmarks beside olvenar or in build/bench) on the clock alone, STARTS times (default
#   9): the time from the start to the covering window's mapping and to its first picture.
#   Medians, with the range of the rounds (or starts) in brackets. A program's CPU time and
#   peak memory are those of its process and its children (the saver under its guardian)
#   added up. BASELINE=path/to/program measures that program too, with the clock alone and
#   with a push, in the same rounds, and its start-up beside (say build/olvenar-program,
#   the saver in one process).
#
# Either mode gives the programs a scratch profile, runtime and cache folder. A saver runs as
# the desktop's user: run this as an ordinary user too, as root Xlib keeps no compiled
# Compose table (see XCOMPOSECACHE in Compose(5)) and every start reads it afresh.
set -euo pipefail

work=$(mktemp -d)
xvfb=""
cleanup() {
  if [ -n "$xvfb" ]; then kill "$xvfb" 2>/dev/null || true; wait "$xvfb" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

# Starts Xvfb at the size ($1, WxH) and points DISPLAY at it. As on a desktop, the server
# does not start afresh each time its last client goes (which would cost the next program
# the wait and count the server's work to it).
start_xvfb() {
  Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
  xvfb=$!
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
  [ -s "$work/display" ] || { echo "Xvfb did not start; see $work/xvfb.log" >&2; exit 1; }
  export DISPLAY=":$(head -n1 "$work/display")"
  : >"$work/display"
}

stop_xvfb() {
  kill "$xvfb"; wait "$xvfb" 2>/dev/null || true
  xvfb=""
}

# control.ini for introType $1 (empty: none, the saver's own choice).
settings() {
  rm -f "$work/config/olvenar/control.ini"
  [ -n "$1" ] && printf '[Screen Saver.Olvenar]\nintroType=%s\n' "$1" >"$work/config/olvenar/control.ini"
  return 0
}

ticks() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
# A program and its children (the saver under its guardian), each counted while it runs.
tree_ticks() {
  local total=0 p
  for p in "$1" $(pgrep -P "$1" || true); do total=$((total + $(ticks "$p" 2>/dev/null || echo 0))); done
  echo "$total"
}
tree_peak() {
  local total=0 p
  for p in "$1" $(pgrep -P "$1" || true); do total=$((total + $(awk '/^VmHWM/ { print $2 }' "/proc/$p/status" 2>/dev/null || echo 0))); done
  echo "$total"
}

mkdir -p "$work/config/olvenar" "$work/run"
chmod 700 "$work/run"
export XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/run" XDG_CACHE_HOME="$work/cache"
[ "$(id -u)" != 0 ] || echo "note: run as root, where Xlib keeps no Compose cache; a user's start is quicker" >&2
hz=$(getconf CLK_TCK)

if [ "${1:-}" != peers ]; then
  bin=$(realpath "${1:-build/olvenar}")
  seconds=${2:-10}
  start_xvfb 1920x1080
  settings "${INTRO_TYPE:-}"
  /usr/bin/time -f "%U %S %e" -o "$work/time" "$bin" /s &
  timer=$!
  saver=""
  for _ in $(seq 100); do saver=$(pgrep -P "$timer" || true); [ -n "$saver" ] && break; sleep 0.02; done
  [ -n "$saver" ] || { echo "olvenar did not start" >&2; exit 1; }
  sleep 2
  t0=$(ticks "$saver"); x0=$(ticks "$xvfb"); w0=$(date +%s.%N)
  sleep $((seconds - 2))
  t1=$(ticks "$saver"); x1=$(ticks "$xvfb"); w1=$(date +%s.%N)
  kill -TERM "$saver"
  wait "$timer"
  read -r user sys wall <"$work/time"
  awk -v u="$user" -v s="$sys" -v w="$wall" 'BEGIN { printf "whole run:   %.2f s CPU (user %.2f, sys %.2f) in %.2f s = %.2f %% of one core\n", u + s, u, s, w, 100 * (u + s) / w }'
  awk -v a="$t0" -v b="$t1" -v hz="$hz" -v w0="$w0" -v w1="$w1" 'BEGIN { c = (b - a) / hz; printf "after 2 s:   %.2f s CPU in %.2f s = %.2f %% of one core\n", c, w1 - w0, 100 * c / (w1 - w0) }'
  awk -v a="$x0" -v b="$x1" -v hz="$hz" -v w0="$w0" -v w1="$w1" 'BEGIN { c = (b - a) / hz; printf "X server:    %.2f s CPU in %.2f s = %.2f %% of one core (same stretch)\n", c, w1 - w0, 100 * c / (w1 - w0) }'
  exit 0
fi

bin=$(realpath "${2:-build/olvenar}")
seconds=${3:-20}
rounds=${4:-3}
starts=${STARTS:-9}
hacks=/usr/libexec/xscreensaver
for hack in decayscreen barcode; do
  [ -x "$hacks/$hack" ] || { echo "$hacks/$hack is missing (Debian package xscreensaver-data-extra)" >&2; exit 1; }
done
probe=""
for p in "$(dirname "$bin")/bench/olvenar-start-probe" "$(dirname "$bin")/olvenar-start-probe"; do
  [ -x "$p" ] && probe=$p && break
done
[ -n "$probe" ] || { echo "olvenar-start-probe not found beside $bin (build with the benchmarks)" >&2; exit 1; }

# One program ($2...) for the stretch; appends "size subject own xserver peak_kib" to results.
measure() {
  local subject=$1
  shift
  local x0 w0 pid own x1 w1 peak
  x0=$(ticks "$xvfb"); w0=$(date +%s.%N)
  "$@" >/dev/null 2>"$work/program.err" &
  pid=$!
  sleep "$seconds"
  own=$(tree_ticks "$pid"); x1=$(ticks "$xvfb"); w1=$(date +%s.%N)
  peak=$(tree_peak "$pid")
  kill -TERM "$pid"; wait "$pid" 2>/dev/null || true
  awk -v s="$size" -v n="$subject" -v o="$own" -v x="$((x1 - x0))" -v hz="$hz" -v w0="$w0" -v w1="$w1" -v p="$peak" \
    'BEGIN { w = w1 - w0; printf "%s %s %.5f %.5f %.1f\n", s, n, o / hz / w, x / hz / w, p / 1024 }' >>"$work/results"
}

: >"$work/results"
: >"$work/starts"
: >"$work/baseline-starts"
for size in 1920x1080 3840x2160; do
  start_xvfb "$size"
  # One start before the measured ones, as a user has had: it leaves the Compose cache.
  settings -3; "$probe" "$bin" /s >/dev/null
  for round in $(seq "$rounds"); do
    echo "# $size round $round" >&2
    settings -3; measure olvenar-clock "$bin" /s
    settings 5; measure olvenar-push "$bin" /s
    settings ""; measure olvenar-default "$bin" /s
    if [ -n "${BASELINE:-}" ]; then
      settings -3; measure baseline-clock "$BASELINE" /s
      settings 5; measure baseline-push "$BASELINE" /s
    fi
    measure decayscreen "$hacks/decayscreen" -root
    measure barcode "$hacks/barcode" -root -mode clock24
  done
  settings -3
  for _ in $(seq "$starts"); do
    "$probe" "$bin" /s | awk -v s="$size" '{ print s, $2, $6 }' >>"$work/starts"
    [ -z "${BASELINE:-}" ] || "$probe" "$BASELINE" /s | awk -v s="$size" '{ print s, $2, $6 }' >>"$work/baseline-starts"
  done
  stop_xvfb
done

# Median and range of a column of numbers on standard input.
stats() { sort -g | awk -v f="$1" '{ v[NR] = $1 } END { m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; printf f " [" f "-" f "]", m, v[1], v[NR] }'; }

echo "CPU-s per second (median [range] of $rounds rounds of $seconds s), peak memory"
printf "%-10s %-16s %-26s %-26s %-26s %s\n" size program own "X server" "own + X server" "peak MiB"
for size in 1920x1080 3840x2160; do
  for subject in olvenar-clock olvenar-push olvenar-default baseline-clock baseline-push decayscreen barcode; do
    rows=$(awk -v s="$size" -v n="$subject" '$1 == s && $2 == n' "$work/results")
    [ -n "$rows" ] || continue
    own=$(echo "$rows" | awk '{ print $3 }' | stats %.4f)
    xs=$(echo "$rows" | awk '{ print $4 }' | stats %.4f)
    sum=$(echo "$rows" | awk '{ print $3 + $4 }' | stats %.4f)
    peak=$(echo "$rows" | awk '{ print $5 }' | stats %.1f)
    printf "%-10s %-16s %-26s %-26s %-26s %s\n" "$size" "$subject" "$own" "$xs" "$sum" "$peak"
  done
done
echo
echo "start-up of olvenar /s, clock alone (ms, median [range] of $starts)"
for size in 1920x1080 3840x2160; do
  mapped=$(awk -v s="$size" '$1 == s { print $2 }' "$work/starts" | stats %.1f)
  first=$(awk -v s="$size" '$1 == s { print $3 }' "$work/starts" | stats %.1f)
  printf "%-10s covering window mapped %s, first picture %s\n" "$size" "$mapped" "$first"
  if [ -s "$work/baseline-starts" ]; then
    mapped=$(awk -v s="$size" '$1 == s { print $2 }' "$work/baseline-starts" | stats %.1f)
    first=$(awk -v s="$size" '$1 == s { print $3 }' "$work/baseline-starts" | stats %.1f)
    printf "%-10s baseline: covering window mapped %s, first picture %s\n" "$size" "$mapped" "$first"
  fi
done
