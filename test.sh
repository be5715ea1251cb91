#!/usr/bin/env bash
# Builds everything and runs every test, then sums up every stage:
#   the normal build's tests, and the Debian package (scripts/package-test.sh);
#   the same tests under AddressSanitizer and UndefinedBehaviorSanitizer;
#   the fuzzing harnesses, briefly;
#   on a Debian 12 machine run as root, the normal build's tests and the package once more in
#   a Debian 13 system (scripts/debian13.sh, made once and kept in build-d13/).
# Each stage's whole output goes to a log in build/logs/; the terminal gets the progress, the
# output of what failed, and the summary. The exit code is 0 only when every stage passed.
#   ./test.sh [--plain] [--install-package] [--build-root DIR]
#     --plain            only the normal build, its tests and the package
#     --install-package  the package is also installed with apt, tried and removed: for a
#                        system that is there to be thrown away (the Debian 13 stage's)
#     --build-root DIR   the build folders go under DIR rather than into this tree
# OLVENAR_JOBS sets how many jobs build and test at once (default: every core).
set -uo pipefail
cd "$(dirname "$0")"
src=$PWD
. scripts/progress.sh

usage() { echo "usage: $0 [--plain] [--install-package] [--build-root DIR]" >&2; exit 2; }
plain=0 install_package=0 build_root=$src
while [ $# -gt 0 ]; do
  case $1 in
    --plain) plain=1 ;;
    --install-package) install_package=1 ;;
    --build-root) [ $# -ge 2 ] || usage; build_root=$(realpath -m -- "$2"); shift ;;
    *) usage ;;
  esac
  shift
done
jobs=${OLVENAR_JOBS:-$(nproc)}
[[ $jobs =~ ^[1-9][0-9]*$ ]] || { echo "test.sh: OLVENAR_JOBS must be a number of jobs, not '$jobs'" >&2; exit 2; }
logs=$build_root/build/logs
mkdir -p "$logs"
rm -f "$logs"/*.log "$logs"/*.xml
export OLVENAR_LOG_DIR=$logs
summary=$logs/summary.txt
: >"$summary"
failed_stages=()
started=$SECONDS

. /etc/os-release
echo "test.sh: ${PRETTY_NAME:-an unknown system}, $jobs jobs; every stage's whole output in $logs"

# One line of the summary: the stage, its verdict, its time, and any lines that go with it.
record() {
  local name=$1 verdict=$2 seconds=$3 details=${4:-}
  printf '%-26s %-10s %5d s\n' "$name" "$verdict" "$seconds" >>"$summary"
  [ -z "$details" ] || sed 's/^/    /' <<<"$details" >>"$summary"
  [ "$verdict" = ok ] || [ "$verdict" = "not tried" ] || failed_stages+=("$name")
}

# Configures and builds a folder: build NAME DIR CMAKE_OPTION... [-- BUILD_OPTION...].
build() {
  local name=$1 dir=$2 start=$SECONDS rc configure=() extra=()
  shift 2
  while [ $# -gt 0 ] && [ "$1" != -- ]; do configure+=("$1"); shift; done
  [ $# -eq 0 ] || { shift; extra=("$@"); }
  local log="$logs/build-$name.log"
  printf '%-26s' "build ($name)"
  { cmake -S "$src" -B "$dir" "${configure[@]}" && cmake --build "$dir" -j"$jobs" "${extra[@]}"; } 2>&1 | progress "$log"
  rc=${PIPESTATUS[0]}
  if [ "$rc" -eq 0 ]; then
    echo "  ok ($((SECONDS - start)) s)"
    record "build ($name)" ok $((SECONDS - start))
  else
    echo "  FAILED; the end of $log:"
    grep -E 'error|Error' "$log" | tail -n 20
    record "build ($name)" FAILED $((SECONDS - start)) "log: $log"
  fi
  return "$rc"
}

# Runs tests of a build folder: tests NAME DIR RETRY CTEST_OPTION.... With RETRY=retry, the
# tests that failed run once more, and those that pass then are told as retried passes.
tests() {
  local name=$1 dir=$2 retry=$3 start=$SECONDS rc
  shift 3
  local log="$logs/tests-$name.log" xml="$logs/tests-$name.xml" again="$logs/tests-$name-retry.xml"
  printf '%-26s' "tests ($name)"
  # A test of its own has its time-out; --timeout bounds one that has none.
  (cd "$dir" && ctest --output-on-failure --timeout 600 --output-junit "$xml" "$@") 2>&1 | progress "$log"
  rc=${PIPESTATUS[0]}
  local results=("$xml")
  if [ "$rc" -ne 0 ] && [ "$retry" = retry ] && [ -s "$xml" ]; then
    echo "---- the failed tests, run once more:" >>"$log"
    (cd "$dir" && ctest --rerun-failed --output-on-failure --timeout 600 -j2 --output-junit "$again") >>"$log" 2>&1
    rc=$?
    results+=("$again")
  fi
  local report
  if [ -s "$xml" ]; then
    report=$(python3 "$src/scripts/ctest-report.py" summary "${results[@]}")
  else
    report="ctest gave no results"
    rc=1
  fi
  # Retried passes are told in the log as well as in the summary.
  grep '^  retried:' <<<"$report" >>"$log" || true
  echo "  $(head -n 1 <<<"$report") ($((SECONDS - start)) s)"
  if [ "$rc" -eq 0 ]; then
    record "tests ($name)" ok $((SECONDS - start)) "$(sed 's/^  //' <<<"$report")"
  else
    python3 "$src/scripts/ctest-report.py" failures "${results[@]}" 2>/dev/null
    record "tests ($name)" FAILED $((SECONDS - start)) "$(sed 's/^  //' <<<"$report")"$'\n'"log: $log"
  fi
}

# Runs a command whose output goes to a log: step NAME LOG COMMAND....
step() {
  local name=$1 log=$2 start=$SECONDS rc
  shift 2
  printf '%-26s' "$name"
  "$@" >"$log" 2>&1
  rc=$?
  if [ "$rc" -eq 0 ]; then
    echo "  ok ($((SECONDS - start)) s)"
    record "$name" ok $((SECONDS - start))
  else
    echo "  FAILED; the end of $log:"
    tail -n 20 "$log"
    record "$name" FAILED $((SECONDS - start)) "log: $log"
  fi
  return "$rc"
}

# Every test of a build: all but the display tests at full width, then the display tests,
# which each run an X server or a Wayland compositor and a saver and judge them by the clock,
# four at a time.
all_tests() {
  local name=$1 dir=$2
  tests "$name" "$dir" no -j"$jobs" -LE 'display|wayland'
  tests "$name, display" "$dir" retry -j4 -L 'display|wayland'
}

start=$SECONDS
if scripts/install-deps.sh build; then
  record "install-deps" ok $((SECONDS - start))
else
  record "install-deps" FAILED $((SECONDS - start))
fi

# Built for /usr, where the Debian package made from it installs.
plain_dir=$build_root/build
if build plain "$plain_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr -DOLVENAR_TESTS=ON \
  -DOLVENAR_BENCH=ON -DOLVENAR_WAYLAND=ON -DOLVENAR_WERROR=ON; then
  all_tests plain "$plain_dir"
  package_options=()
  [ "$install_package" = 0 ] || package_options=(--install)
  step "package" "$logs/package.log" scripts/package-test.sh "$plain_dir" "${package_options[@]}"
fi

if [ "$plain" = 0 ]; then
  asan_dir=$build_root/build-asan
  if build asan "$asan_dir" -DCMAKE_BUILD_TYPE=Debug -DOLVENAR_SANITIZE=ON -DOLVENAR_BENCH=OFF -DOLVENAR_WERROR=ON; then
    ASAN_OPTIONS=detect_leaks=1 all_tests asan "$asan_dir"
  fi

  # The fuzzing harnesses (clang's libFuzzer), each for a short, fixed number of inputs.
  fuzz_dir=$build_root/build-fuzz
  if CC=clang CXX=clang++ build fuzz "$fuzz_dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DOLVENAR_FUZZ=ON \
    -DOLVENAR_WERROR=ON -DOLVENAR_BENCH=OFF -- --target fuzzers; then
    tests fuzz "$fuzz_dir" no -j"$jobs" -R '^fuzz_'
  fi

  # The other release. Its system is kept in build-d13/, its build folder inside it.
  case "${ID:-}:${VERSION_ID:-}" in
    debian:12)
      if [ "$(id -u)" -eq 0 ] && command -v debootstrap >/dev/null; then
        d13_logs=$src/build-d13/root/var/cache/olvenar/build/logs
        start=$SECONDS
        echo "---- Debian 13, in the system in build-d13/ (its logs: $d13_logs)"
        if scripts/debian13.sh make; then
          record "Debian 13 system" ok $((SECONDS - start))
          start=$SECONDS
          status=0
          scripts/debian13.sh run ./test.sh --plain --install-package --build-root /var/cache/olvenar || status=$?
          verdict=ok
          [ "$status" -eq 0 ] || verdict=FAILED
          record "Debian 13" "$verdict" $((SECONDS - start)) "$(cat "$d13_logs/summary.txt" 2>/dev/null)"
        else
          record "Debian 13 system" FAILED $((SECONDS - start))
        fi
        echo "---- back on the host"
      else
        echo "Debian 13: not tried (making its system needs root and debootstrap)"
        record "Debian 13" "not tried" 0 "needs root and debootstrap"
      fi
      ;;
    debian:13)
      echo "Debian 12: not tried (./test.sh tries both releases on a Debian 12 machine run as root)"
      record "Debian 12" "not tried" 0 "./test.sh on a Debian 12 machine run as root tries both"
      ;;
  esac
fi

echo
echo "Summary (logs in $logs):"
cat "$summary"
if [ ${#failed_stages[@]} -eq 0 ]; then
  echo "test.sh: every stage passed in $((SECONDS - started)) s; exit code 0"
  exit 0
fi
echo "test.sh: FAILED: ${failed_stages[*]} ($((SECONDS - started)) s); exit code 1"
exit 1
