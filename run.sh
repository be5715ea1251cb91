#!/usr/bin/env bash
# Runs the saver: on the display when there is one, else a short headless preview whose
# pictures are written to ./preview/. Arguments go to the program (default: /s).
set -euo pipefail
cd "$(dirname "$0")"
. scripts/progress.sh
# Only what building and running need; ./test.sh installs the test tools.
scripts/install-deps.sh run
# The build's whole output goes to a log; the terminal gets a line of progress.
mkdir -p build/logs
log=build/logs/build-run.log
: >"$log"
start=$SECONDS
printf 'build'
status=0
{ cmake -S . -B build -DCMAKE_BUILD_TYPE=RelWithDebInfo -DOLVENAR_TESTS=OFF -DOLVENAR_BENCH=OFF &&
    cmake --build build -j"$(nproc)" --target olvenar olvenar-headless; } 2>&1 | progress "$log" || status=$?
if [ "$status" -ne 0 ]; then
  echo "  FAILED; the end of $log:"
  tail -n 20 "$log"
  exit "$status"
fi
echo "  ok ($((SECONDS - start)) s; log: $log)"

[ $# -gt 0 ] || set -- /s
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  status=0
  build/olvenar "$@" || status=$?
  # 69: no display could be opened after all.
  [ "$status" -eq 69 ] || exit "$status"
fi

echo "No display: running a headless preview instead."
out=preview
rm -rf "$out"
mkdir -p "$out"
profile=$(mktemp -d)
trap 'rm -rf "$profile"' EXIT
# The preview reads a copy of your settings, so it never changes them.
# Found as the program finds it: relative values of XDG_CONFIG_HOME and HOME do not count.
home=${HOME:-}
[[ $home == /* ]] || home=$(getent passwd "$(id -u)" | cut -d: -f6)
config_home=${XDG_CONFIG_HOME:-}
[[ $config_home == /* ]] || config_home="$home/.config"
config="$config_home/olvenar/control.ini"
[ -f "$config" ] && cp "$config" "$profile/control.ini"
shots=()
for ms in 0 1000 2000 4000 8000 16000 32000 64000 100000; do
  shots+=(--shot "$ms:$out/at-${ms}ms.png")
done
status=0
build/olvenar-headless --screen 800x600 --profile-dir "$profile" "${shots[@]}" --stop-after 100000 -- "$@" || status=$?
[ "$status" -eq 124 ] || [ "$status" -eq 0 ] || exit "$status"
echo "Pictures of the screen, by virtual time since the start:"
ls -1v "$out"/*.png
