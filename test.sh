#!/usr/bin/env bash
# Builds everything and runs every test: once in a normal build, once under
# AddressSanitizer and UndefinedBehaviorSanitizer; then the fuzzing harnesses, briefly.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps.sh build
jobs=$(nproc)

# Everything but the display tests at full width; then the display tests, which each run an
# X server and a saver and judge them by the clock, four at a time. A display test that
# fails is run once more, as a busy machine can make one miss its deadline.
run_tests() {
  (cd "$1" && ctest --output-on-failure -j"$jobs" -LE display &&
    ctest --output-on-failure -j4 -L display --repeat until-pass:2)
}

# Built for /usr, where the Debian package made from it installs.
cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr -DOLVENAR_TESTS=ON -DOLVENAR_BENCH=ON -DOLVENAR_WERROR=ON >/dev/null
cmake --build build -j"$jobs"
run_tests build
scripts/package-test.sh build

cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DOLVENAR_SANITIZE=ON -DOLVENAR_BENCH=OFF -DOLVENAR_WERROR=ON >/dev/null
cmake --build build-asan -j"$jobs"
ASAN_OPTIONS=detect_leaks=1 run_tests build-asan

# The fuzzing harnesses (clang's libFuzzer), each for a short, fixed number of inputs.
CC=clang CXX=clang++ cmake -S . -B build-fuzz -DCMAKE_BUILD_TYPE=RelWithDebInfo -DOLVENAR_FUZZ=ON -DOLVENAR_WERROR=ON \
  -DOLVENAR_BENCH=OFF >/dev/null
cmake --build build-fuzz -j"$jobs" --target fuzzers
(cd build-fuzz && ctest --output-on-failure -j"$jobs" -R '^fuzz_')
