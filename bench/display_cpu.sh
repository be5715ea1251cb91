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
#   The saver beside its floors and another saver of the desktop, on one Xvfb per screen size
#   (1920x1080, 3840x2160), one program after another, ROUNDS times (default 5) for SECONDS
#   each (default 20): `olvenar /s` with the clock alone and with a push intro (kind 5); the
#   floors (olvenar-display-floor, built with the benchmarks): a covering window with the
#   desktop's picture that puts a clock-sized box each tick, and the one-copy push, which
#   keeps the desktop's picture still in shared memory and each tick puts it shifted and has
#   the server fill the band; and the hack `decayscreen -root` (Debian package
#   xscreensaver-data-extra). EXTRA=1 adds `olvenar /s` with the default settings and
#   `barcode -root -mode clock24`. For each: CPU-s per second of the program and of the X
#   server over the whole stretch from the program's start, the same over its second half
#   (the steady state) and as CPU-ms per tick, and the program's peak memory: VmHWM, and the
#   largest PSS (smaps_rollup, sampled each second; shared library pages counted once). Then
#   the start-up probe (olvenar-start-probe) on the clock alone and on the covering floor,
#   STARTS times (default 9): the time from the start to the covering window's mapping and
#   to its first picture. Medians, with the range of the rounds (or starts) in brackets, and
#   every figure also as a ratio of medians to its floor and to decayscreen. A program's CPU
#   time and memory are those of its process and its children (the saver under its guardian)
#   added up. BASELINE=path/to/program measures that program too, with the clock alone and
#   with a push, in the same rounds, and its start-up beside (say build/olvenar-program,
#   the saver in one process).
#
# CPU time is read from /proc/PID/schedstat, the scheduler's nanoseconds on the CPU, not from
# the tick counts of /proc/PID/stat, which move in 10 ms steps.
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

# CPU time in nanoseconds, exact: the scheduler's own count (0 for a process gone).
cpu_ns() { awk '{ print $1 }' "/proc/$1/schedstat" 2>/dev/null || echo 0; }
# A program and its children (the saver under its guardian), each counted while it runs.
tree_ns() {
  local total=0 p
  for p in "$1" $(pgrep -P "$1" || true); do total=$((total + $(cpu_ns "$p"))); done
  echo "$total"
}
# Sum over the tree of a /proc field in KiB: field ($2) of file ($3).
tree_kib() {
  local total=0 p
  for p in "$1" $(pgrep -P "$1" || true); do
    total=$((total + $(awk -v f="$2" '$1 == f { print $2; found = 1 } END { if (!found) print 0 }' "/proc/$p/$3" 2>/dev/null || echo 0)))
  done
  echo "$total"
}

mkdir -p "$work/config/olvenar" "$work/run"
chmod 700 "$work/run"
export XDG_CONFIG_HOME="$work/config" XDG_RUNTIME_DIR="$work/run" XDG_CACHE_HOME="$work/cache"
[ "$(id -u)" != 0 ] || echo "note: run as root, where Xlib keeps no Compose cache; a user's start is quicker" >&2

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
  t0=$(tree_ns "$saver"); x0=$(cpu_ns "$xvfb"); w0=$(date +%s.%N)
  sleep $((seconds - 2))
  t1=$(tree_ns "$saver"); x1=$(cpu_ns "$xvfb"); w1=$(date +%s.%N)
  kill -TERM "$saver"
  wait "$timer"
  read -r user sys wall <"$work/time"
  awk -v u="$user" -v s="$sys" -v w="$wall" 'BEGIN { printf "whole run:   %.2f s CPU (user %.2f, sys %.2f) in %.2f s = %.2f %% of one core\n", u + s, u, s, w, 100 * (u + s) / w }'
  awk -v a="$t0" -v b="$t1" -v w0="$w0" -v w1="$w1" 'BEGIN { c = (b - a) / 1e9; printf "after 2 s:   %.4f s CPU in %.2f s = %.3f %% of one core\n", c, w1 - w0, 100 * c / (w1 - w0) }'
  awk -v a="$x0" -v b="$x1" -v w0="$w0" -v w1="$w1" 'BEGIN { c = (b - a) / 1e9; printf "X server:    %.4f s CPU in %.2f s = %.3f %% of one core (same stretch)\n", c, w1 - w0, 100 * c / (w1 - w0) }'
  exit 0
fi


bin=$(realpath "${2:-build/olvenar}")
seconds=${3:-20}
rounds=${4:-5}
starts=${STARTS:-9}
tick=0.25
hacks=/usr/libexec/xscreensaver
hack_list=decayscreen
[ -z "${EXTRA:-}" ] || hack_list="decayscreen barcode"
for hack in $hack_list; do
  [ -x "$hacks/$hack" ] || { echo "$hacks/$hack is missing (Debian package xscreensaver-data-extra)" >&2; exit 1; }
done
find_tool() {
  local p
  for p in "$(dirname "$bin")/bench/$1" "$(dirname "$bin")/$1"; do
    [ -x "$p" ] && echo "$p" && return 0
  done
  echo "$1 not found beside $bin (build with the benchmarks)" >&2
  exit 1
}
probe=$(find_tool olvenar-start-probe)
floor=$(find_tool olvenar-display-floor)

# One program ($2...) for the stretch; appends "size subject whole_cps x_cps steady_cps
# steady_x_cps hwm_mib pss_mib" to results. The CPU figures are the program's and the X
# server's CPU-s per wall second, from the program's start and over the stretch's second half.
measure() {
  local subject=$1
  shift
  local x0 w0 pid own x1 w1 hwm pss=0 now half own_h x_h w_h i
  x0=$(cpu_ns "$xvfb"); w0=$(date +%s.%N)
  "$@" >/dev/null 2>"$work/program.err" &
  pid=$!
  half=$((seconds / 2))
  for i in $(seq "$seconds"); do
    sleep 1
    now=$(tree_kib "$pid" Pss: smaps_rollup)
    [ "$now" -le "$pss" ] || pss=$now
    if [ "$i" = "$half" ]; then own_h=$(tree_ns "$pid"); x_h=$(cpu_ns "$xvfb"); w_h=$(date +%s.%N); fi
  done
  own=$(tree_ns "$pid"); x1=$(cpu_ns "$xvfb"); w1=$(date +%s.%N)
  hwm=$(tree_kib "$pid" VmHWM: status)
  # A program that ended before its time measured nothing worth keeping: say so and go on.
  if ! kill -TERM "$pid" 2>/dev/null; then
    wait "$pid" 2>/dev/null || true
    echo "# $subject at $size ended before its $seconds s: $(head -c 300 "$work/program.err")" >&2
    return 0
  fi
  wait "$pid" 2>/dev/null || true
  awk -v s="$size" -v n="$subject" -v o="$own" -v x="$((x1 - x0))" -v oh="$((own - own_h))" -v xh="$((x1 - x_h))" \
    -v w0="$w0" -v wh="$w_h" -v w1="$w1" -v m="$hwm" -v p="$pss" \
    'BEGIN { w = w1 - w0; v = w1 - wh; printf "%s %s %.6f %.6f %.6f %.6f %.1f %.1f\n", s, n, o / 1e9 / w, x / 1e9 / w, oh / 1e9 / v, xh / 1e9 / v, m / 1024, p / 1024 }' >>"$work/results"
}

: >"$work/results"
: >"$work/starts"
for size in 1920x1080 3840x2160; do
  start_xvfb "$size"
  # One start before the measured ones, as a user has had: it leaves the Compose cache.
  settings -3; "$probe" "$bin" /s >/dev/null
  for round in $(seq "$rounds"); do
    echo "# $size round $round, load average $(cut -d' ' -f1-3 /proc/loadavg)" >&2
    settings -3; measure olvenar-clock "$bin" /s
    settings 5; measure olvenar-push "$bin" /s
    [ -z "${EXTRA:-}" ] || { settings ""; measure olvenar-default "$bin" /s; }
    if [ -n "${BASELINE:-}" ]; then
      settings -3; measure baseline-clock "$BASELINE" /s
      settings 5; measure baseline-push "$BASELINE" /s
    fi
    measure floor-cover "$floor" cover 250
    measure floor-push "$floor" push 250
    measure decayscreen "$hacks/decayscreen" -root
    [ -z "${EXTRA:-}" ] || measure barcode "$hacks/barcode" -root -mode clock24
  done
  settings -3
  for _ in $(seq "$starts"); do
    "$probe" "$bin" /s | awk -v s="$size" '{ print s, "olvenar", $2, $6 }' >>"$work/starts"
    "$probe" "$floor" cover | awk -v s="$size" '{ print s, "floor-cover", $2, $6 }' >>"$work/starts"
    [ -z "${BASELINE:-}" ] || "$probe" "$BASELINE" /s | awk -v s="$size" '{ print s, "baseline", $2, $6 }' >>"$work/starts"
  done
  stop_xvfb
done

# Median and range of a column of numbers on standard input.
median() { sort -g | awk '{ v[NR] = $1 } END { print NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
stats() { sort -g | awk -v f="$1" '{ v[NR] = $1 } END { m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2; printf f " [" f "-" f "]", m, v[1], v[NR] }'; }
# Column expression $3 of the rows of size $1 and subject $2.
column_of() { awk -v s="$1" -v n="$2" '$1 == s && $2 == n { print '"$3"' }' "$work/results"; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2fx", a / b; else printf "-" }'; }
floor_of() {
  case $1 in
    *-push) echo floor-push ;;
    decayscreen | barcode | floor-*) echo "" ;;
    *) echo floor-cover ;;
  esac
}
subjects="olvenar-clock olvenar-push olvenar-default baseline-clock baseline-push floor-cover floor-push decayscreen barcode"

echo "CPU (median [range] of $rounds rounds of $seconds s); load average at the end $(cut -d' ' -f1-3 /proc/loadavg)"
echo "whole: CPU-s per s from the start, program + X server; steady: the same over the second half; tick: CPU-ms per ${tick} s tick there"
printf "%-10s %-16s %-24s %-24s %-24s %-24s %-22s %s\n" size program own "X server" "whole" "steady" "tick ms" "peak MiB: VmHWM / PSS"
for size in 1920x1080 3840x2160; do
  for subject in $subjects; do
    [ -n "$(column_of "$size" "$subject" '$3')" ] || continue
    printf "%-10s %-16s %-24s %-24s %-24s %-24s %-22s %s / %s\n" "$size" "$subject" \
      "$(column_of "$size" "$subject" '$3' | stats %.4f)" "$(column_of "$size" "$subject" '$4' | stats %.4f)" \
      "$(column_of "$size" "$subject" '$3 + $4' | stats %.4f)" "$(column_of "$size" "$subject" '$5 + $6' | stats %.4f)" \
      "$(column_of "$size" "$subject" "(\$5 + \$6) * $tick * 1000" | stats %.3f)" \
      "$(column_of "$size" "$subject" '$7' | stats %.1f)" "$(column_of "$size" "$subject" '$8' | stats %.1f)"
  done
done
echo
echo "ratios of the medians: to the floor (covering window with a clock box; one-copy push) and to decayscreen"
printf "%-10s %-16s %-14s %-14s %-14s %-14s %s\n" size program "whole/floor" "whole/decay" "tick/floor" "tick/decay" "VmHWM - frame MiB"
for size in 1920x1080 3840x2160; do
  frame=$(echo "$size" | awk -F x '{ print $1 * $2 * 4 / 1048576 }')
  dw=$(column_of "$size" decayscreen '$3 + $4' | median)
  ds=$(column_of "$size" decayscreen '$5 + $6' | median)
  for subject in $subjects; do
    [ -n "$(column_of "$size" "$subject" '$3')" ] || continue
    w=$(column_of "$size" "$subject" '$3 + $4' | median)
    t=$(column_of "$size" "$subject" '$5 + $6' | median)
    p=$(column_of "$size" "$subject" '$7' | median)
    f=$(floor_of "$subject")
    fw="" ft=""
    if [ -n "$f" ]; then
      fw=$(column_of "$size" "$f" '$3 + $4' | median); ft=$(column_of "$size" "$f" '$5 + $6' | median)
    fi
    printf "%-10s %-16s %-14s %-14s %-14s %-14s %s\n" "$size" "$subject" \
      "$([ -n "$fw" ] && ratio "$w" "$fw" || echo -)" "$(ratio "$w" "$dw")" \
      "$([ -n "$ft" ] && ratio "$t" "$ft" || echo -)" "$(ratio "$t" "$ds")" \
      "$(awk -v p="$p" -v f="$frame" 'BEGIN { printf "%.1f", p - f }')"
  done
done
echo
echo "start-up, clock alone (ms, median [range] of $starts), and the ratio of the medians to the covering floor"
for size in 1920x1080 3840x2160; do
  fm=$(awk -v s="$size" '$1 == s && $2 == "floor-cover" { print $3 }' "$work/starts" | median)
  ff=$(awk -v s="$size" '$1 == s && $2 == "floor-cover" { print $4 }' "$work/starts" | median)
  for who in olvenar baseline floor-cover; do
    rows=$(awk -v s="$size" -v n="$who" '$1 == s && $2 == n' "$work/starts")
    [ -n "$rows" ] || continue
    m=$(echo "$rows" | awk '{ print $3 }' | median)
    f=$(echo "$rows" | awk '{ print $4 }' | median)
    printf "%-10s %-12s covering window mapped %s (%s), first picture %s (%s)\n" "$size" "$who" \
      "$(echo "$rows" | awk '{ print $3 }' | stats %.1f)" "$(ratio "$m" "$fm")" \
      "$(echo "$rows" | awk '{ print $4 }' | stats %.1f)" "$(ratio "$f" "$ff")"
  done
done
