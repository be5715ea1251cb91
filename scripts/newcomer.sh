#!/usr/bin/env bash
# A newcomer's first steps, as the README gives them, on a fresh Debian 12: a clone of this
# tree's last commit in a new minbase system, there `./run.sh` (no display: the headless
# preview) and then `./test.sh --plain`, each judged as a reader would: short enough to read,
# with its progress, its log paths and, for the tests, a verdict in its last lines.
#   scripts/newcomer.sh [DIR]    DIR (default build-newcomer/) holds the system, made afresh
# Needs root and debootstrap; the output of both commands is kept in DIR/run.out and DIR/test.out.
set -euo pipefail
repo=$(cd "$(dirname "$0")/.." && pwd)
dir=$(realpath -m -- "${1:-$repo/build-newcomer}")
[ "$(id -u)" -eq 0 ] || { echo "newcomer: needs root (for debootstrap and chroot)" >&2; exit 77; }

rm -rf "$dir"
mkdir -p "$dir"
git clone -q --no-hardlinks "$repo" "$dir/clone"
# The clone's own script, so that the system's /src is the fresh clone.
"$dir/clone/scripts/debian13.sh" --cache "$dir" --release 12 --bare make

faults=0
fail() { echo "newcomer: $*"; faults=$((faults + 1)); }

# Runs one command in the system, keeps its output, and shows how long it was and its end.
step() {
  local name=$1 out=$dir/$1.out
  shift
  local start=$SECONDS status=0
  "$dir/clone/scripts/debian13.sh" --cache "$dir" --release 12 run "$@" >"$out" 2>&1 </dev/null || status=$?
  echo "---- $* (exit $status, $((SECONDS - start)) s, $(wc -l <"$out") lines; all of it: $out)"
  tail -n 12 "$out" | sed 's/^/  | /'
  [ "$status" -eq 0 ] || fail "$* ended with $status"
}

step run ./run.sh
[ "$(wc -l <"$dir/run.out")" -le 30 ] || fail "./run.sh printed more than 30 lines"
grep -q 'install-deps: Debian 12' "$dir/run.out" || fail "./run.sh did not name the release"
grep -q 'newly installed' "$dir/run.out" || fail "./run.sh did not keep apt's summary line"
grep -q "apt's output: .*\.log" "$dir/run.out" || fail "./run.sh did not name the install log"
grep -q 'build.*ok.*log: ' "$dir/run.out" || fail "./run.sh did not show the build's progress and log"
grep -q 'preview/at-100000ms.png' "$dir/run.out" || fail "./run.sh did not name the preview's pictures"

step test ./test.sh --plain
[ "$(wc -l <"$dir/test.out")" -le 80 ] || fail "./test.sh printed more than 80 lines"
tail -n 12 "$dir/test.out" | grep -q 'Summary\|tests (plain)' || fail "./test.sh's last lines give no stage's result"
tail -n 1 "$dir/test.out" | grep -q 'every stage passed.*exit code 0' || fail "./test.sh's last line is not its verdict"

if [ "$faults" -eq 0 ]; then
  echo "newcomer: both commands passed on a fresh Debian 12, short enough to read"
else
  echo "newcomer: $faults faults"
  exit 1
fi
