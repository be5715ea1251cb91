#!/usr/bin/env bash
# The guard under many faults, too long for CI: the saver's drawing process killed FAULTS
# times for each of SIGKILL, SIGSEGV, SIGABRT and SIGSTOP (default 50 each: 200 faults), at
# random moments, with protection on, on Xvfb with a watcher client reading the screen every
# 10 ms and a key log window of another client. Prints the faults made, the screen reads, the
# reads that showed the desktop (must be 0), and the time from each fault to the new saver's
# password dialog (median and range, per signal). Then RUNS (default 100) savers that ask to
# end with input left unread: every leave must reach the guardian. Each run prints its seed;
# OLVENAR_TEST_SEED replays one.
# Then another client's tight loops at full count: 1000 unmaps, destroys, reparents and
# lowerings of the cover and of the overlay it is in, and 20000 raises of the client's own
# override-redirect window over the whole screen, each 1 ms apart, with keys typed all along
# and the key log given the focus after every step, the watcher reading the screen as fast as
# it can; LOOP_RUNS runs of each (default 5). Prints, per loop, the screen reads, those that
# showed the live desktop and the keys that reached the desktop's client (all must be 0), the
# reads as the median and range of the runs, the rest summed.
# Usage: tests/stress/guard.sh [build folder] [FAULTS] [RUNS] [LOOP_RUNS]
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
faults=${2:-50}
runs=${3:-100}
loop_runs=${4:-5}
cmake --build "$build" -j6 --target guard_tests guard_process_tests >/dev/null
log=$(mktemp)
trap 'rm -f "$log"' EXIT
status=0
for signal in Kill Segv Abort Stop; do
  OLVENAR_GUARD_FAULTS=$faults "$build/tests/guard_tests" --gtest_filter="Signals/SaverFault.NeverOpensTheScreen/$signal" \
    >>"$log" 2>&1 || status=1
done
OLVENAR_GUARD_RUNS=$runs "$build/tests/guard_process_tests" --gtest_filter="GuardProcess.ALeaveToEndWithInputUnreadIsNeverLost" \
  >>"$log" 2>&1 || status=1
grep -E "^\[  (FAILED|PASSED) " "$log" || true
grep -E "^seed " "$log" | tr '\n' ' ' && echo
echo "faults made: $(grep -c '^fault-to-dialog' "$log")"
awk '/^screen-reads/ { r += $3; s += $5 } END { printf "screen reads by the watcher: %d, of which showed the desktop: %d\n", r, s }' "$log"
for pair in Kill:SIGKILL Segv:SIGSEGV Abort:SIGABRT Stop:SIGSTOP; do
  awk -v s="${pair%%:*}" '$1 == "fault-to-dialog" && $2 == s { print $3 }' "$log" | sort -n | awk -v s="${pair#*:}" '
    { v[NR] = $1 }
    END { if (NR) printf "fault to dialog, %s: median %d ms [%d-%d] of %d\n", s, (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2), v[1], v[NR], NR }'
done
awk '/^leave-to-end/ { printf "savers that asked to end with input unread: %d, leaves lost: %d\n", $3, $5 }' "$log"
for run in $(seq "$loop_runs"); do
  OLVENAR_GUARD_LOOP_SCALE=10 "$build/tests/guard_tests" --gtest_filter='Loops/TightLoop.*' >>"$log" 2>&1 || status=1
done
awk '$1 == "tight-loop" { print $2, $3, $5, $10, $12, $15 }' "$log" | sort -k1,1 -k4,4n | awk '
  function report() {
    if (!runs) return
    printf "%s: %d runs of %d steps, keys typed %d, screen reads median %d [%d-%d], showed the desktop %d, keys leaked %d\n",
           name, runs, steps, typed, (runs % 2 ? r[(runs + 1) / 2] : (r[runs / 2] + r[runs / 2 + 1]) / 2), r[1], r[runs], seen, keys
  }
  $1 != name { report(); name = $1; runs = 0; typed = 0; seen = 0; keys = 0 }
  { r[++runs] = $4; steps = $2; typed += $3; seen += $5; keys += $6 }
  END { report() }'
if [ "$status" -eq 0 ]; then
  echo "guard stress: ok"
else
  echo "guard stress: FAILED"
  grep -B2 -A6 "Failure" "$log" | head -60
fi
exit "$status"
