#!/usr/bin/env bash
# The guard under many faults, too long for CI: the saver's drawing process killed FAULTS
# times for each of SIGKILL, SIGSEGV, SIGABRT and SIGSTOP (default 50 each: 200 faults), at
# random moments, with protection on, on Xvfb with a watcher client reading the screen every
# 10 ms and a key log window of another client. Prints the faults made, the screen reads, the
# reads that showed the desktop (must be 0), and the time from each fault to the new saver's
# password dialog (median and range, per signal).
# Usage: tests/stress/guard.sh [build folder] [FAULTS]
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
faults=${2:-50}
cmake --build "$build" -j6 --target guard_tests >/dev/null
log=$(mktemp)
trap 'rm -f "$log"' EXIT
status=0
for signal in Kill Segv Abort Stop; do
  OLVENAR_GUARD_FAULTS=$faults "$build/tests/guard_tests" --gtest_filter="Signals/SaverFault.NeverOpensTheScreen/$signal" \
    >>"$log" 2>&1 || status=1
done
grep -E "^\[  (FAILED|PASSED|  OK) " "$log" || true
echo "faults made: $(grep -c '^fault-to-dialog' "$log")"
awk '/^fault-to-dialog/ { print $2, $3 }' "$log" | sort -k1,1 -k2,2n | awk '
  { v[$1][++n[$1]] = $2 }
  END { for (s in n) { m = n[s] % 2 ? v[s][(n[s] + 1) / 2] : (v[s][n[s] / 2] + v[s][n[s] / 2 + 1]) / 2
        printf "fault to dialog, %s: median %d ms [%d-%d] of %d\n", s, m, v[s][1], v[s][n[s]], n[s] } }'
[ "$status" -eq 0 ] && echo "guard stress: ok" || { echo "guard stress: FAILED"; grep -B2 -A6 "Failure" "$log" | head -60; }
exit "$status"
