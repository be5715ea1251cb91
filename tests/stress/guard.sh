#!/usr/bin/env bash
# The guard under many faults, too long for CI: the saver's drawing process killed FAULTS
# times for each of SIGKILL, SIGSEGV, SIGABRT and SIGSTOP (default 50 each: 200 faults), at
# random moments, with protection on, on Xvfb with a watcher client reading the screen every
# 10 ms and a key log window of another client. Prints the faults made, the screen reads, the
# reads that showed the desktop (must be 0), and the time from each fault to the new saver's
# password dialog (median and range, per signal). Then RUNS (default 100) savers that ask to
# end with input left unread: every leave must reach the guardian. Each run prints its seed;
# OLVENAR_TEST_SEED replays one.
# Usage: tests/stress/guard.sh [build folder] [FAULTS] [RUNS]
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
faults=${2:-50}
runs=${3:-100}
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
if [ "$status" -eq 0 ]; then
  echo "guard stress: ok"
else
  echo "guard stress: FAILED"
  grep -B2 -A6 "Failure" "$log" | head -60
fi
exit "$status"
