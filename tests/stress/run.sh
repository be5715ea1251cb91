#!/usr/bin/env bash
# Stress runs of the settings store and of the program's input handling, too long for CI:
#   1. 16 writers at once, 1000 writes each: no write lost, the file's other bytes kept;
#   2. 1000 writers killed (-9) in the middle of their writes: the file always whole, and no
#      temporary file left once the next write has run;
#   3. 100,000 random input events (keys, buttons, wheel, motion) in saver mode and in
#      configure mode, under AddressSanitizer: no crash, no hang.
# Usage: tests/stress/run.sh [build folder] [ASan build folder]   (defaults build, build-asan)
set -euo pipefail
cd "$(dirname "$0")/../.."
build=${1:-build}
asan=${2:-build-asan}
cmake --build "$build" -j6 --target stress_writer >/dev/null
cmake --build "$asan" -j6 --target olvenar-headless >/dev/null
writer="$build/tests/stress_writer"
headless="$asan/olvenar-headless"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
fixture=tests/data/ini/dosbox31-control.ini
status=0
fail() {
  echo "FAIL: $*"
  status=1
}
seconds() { date +%s.%N; }
since() { awk -v now="$(seconds)" -v start="$1" 'BEGIN { printf "%.1f", now - start }'; }

echo "== 1. 16 concurrent writers x 1000 writes"
dir="$work/writers"
mkdir -p "$dir"
cp "$fixture" "$dir/control.ini"
start=$(seconds)
pids=()
for w in $(seq 1 16); do
  "$writer" "$dir" Stress "w${w}_" 1000 2>>"$work/writers.err" &
  pids+=($!)
done
failed=0
for pid in "${pids[@]}"; do wait "$pid" || failed=$((failed + 1)); done
elapsed=$(since "$start")
keys=$(grep -c '^w[0-9]*_[0-9]*=' "$dir/control.ini" || true)
wrong=$(awk -F= '/^w[0-9]+_[0-9]+=/ { sub(/\r$/, "", $2); split($1, k, "_"); if (k[2] != $2) n++ } END { print n + 0 }' "$dir/control.ini")
echo "writers that reported a failed write: $failed; keys found: $keys of 16000; wrong values: $wrong; ${elapsed} s"
[ "$failed" -eq 0 ] || fail "$(sort -u "$work/writers.err" | head -3)"
[ "$keys" -eq 16000 ] && [ "$wrong" -eq 0 ] || fail "writes were lost"
cmp -s -n "$(stat -c %s "$fixture")" "$fixture" "$dir/control.ini" || fail "the file's own bytes changed"

echo "== 2. 1000 kill -9 during writes"
dir="$work/kills"
mkdir -p "$dir"
cp "$fixture" "$dir/control.ini"
"$writer" "$dir" Kill n 1 same
# Every whole state of the file is the fixture with some number under [Kill] n.
sed 's/^n=[0-9]*/n=N/' "$dir/control.ini" >"$work/template"
torn=0
left=0
for i in $(seq 1 1000); do
  "$writer" "$dir" Kill n 1000000 same 2>/dev/null &
  pid=$!
  sleep "$(printf '0.%03d' $((RANDOM % 25 + 1)))"
  if ! kill -9 "$pid" 2>/dev/null; then
    wait "$pid" || fail "a writer ended by itself with $?"
  fi
  wait "$pid" 2>/dev/null || true
  sed 's/^n=[0-9]*/n=N/' "$dir/control.ini" | cmp -s - "$work/template" || torn=$((torn + 1))
  found=$(find "$dir" -maxdepth 1 -name '.control.ini.??????' | wc -l)
  left=$((left + found))
done
"$writer" "$dir" Kill n 1 same
remaining=$(find "$dir" -maxdepth 1 -name '.control.ini.??????' | wc -l)
echo "kills: 1000; file not whole after a kill: $torn; kills that left a temporary file: $left;" \
  "temporary files left after the next write: $remaining"
[ "$torn" -eq 0 ] || fail "the file was torn"
[ "$remaining" -eq 0 ] || fail "temporary files were left"

echo "== 3. 100,000 random input events under ASan"
# Keys, buttons, wheel notches and motion, 1 to 20 ms apart. Saver mode gets everything;
# configure mode no left button, letters, Enter, Esc, Space, Alt or F1, which would soon end the
# dialog by one of its buttons or their mnemonics or leave the events to the Info box, so that
# they reach the dialog's own controls.
random_events() {
  awk -v seed="$1" -v count="$2" -v mode="$3" 'BEGIN {
    srand(seed)
    if (mode == "saver") {
      nkeys = split("A B C Q X Z 0 1 9 F1 F4 F10 F12 Enter Esc Tab Space Backspace Delete Left Right Up Down Home End", keys, " ")
      nmods = split("Shift+ Ctrl+ Alt+ Shift+Ctrl+", mods, " ")
      nbuttons = split("left right middle wheelup wheeldown wheelleft wheelright side", buttons, " ")
    } else {
      nkeys = split("0 1 9 F4 F10 F12 Tab Backspace Delete Left Right Up Down Home End", keys, " ")
      nmods = split("Shift+ Ctrl+ Shift+Ctrl+", mods, " ")
      nbuttons = split("right middle wheelup wheeldown wheelleft wheelright side", buttons, " ")
    }
    split("down up click", verbs, " ")
    ms = 0
    for (i = 0; i < count; i++) {
      ms += 1 + int(rand() * 20)
      r = rand()
      if (r < 0.4) printf "%d move %d %d\n", ms, int(rand() * 700) - 30, int(rand() * 540) - 30
      else if (r < 0.7) printf "%d %s %s\n", ms, verbs[1 + int(rand() * 3)], buttons[1 + int(rand() * nbuttons)]
      else if (r < 0.95) printf "%d key %s%s\n", ms, (rand() < 0.3 ? mods[1 + int(rand() * nmods)] : ""), keys[1 + int(rand() * nkeys)]
      else if (mode == "saver") printf "%d type %c%c%c\n", ms, 97 + int(rand() * 26), 65 + int(rand() * 26), 48 + int(rand() * 10)
      else printf "%d type %c%c\n", ms, 48 + int(rand() * 10), 48 + int(rand() * 10)
    }
    print ms + 1000 > "/dev/stderr"
  }'
}
# With protection on, a close attempt in saver mode opens the password dialog, and the
# events go on to it and to the wrong-password box; the password is not one they type.
printf '[Screen Saver.Olvenar Dad4]\r\nPWProtected=1\r\n[ScreenSaver]\r\nPassword=QWERTYUIOPASDFGHJKLZ\r\n' >"$work/protected.ini"
for mode in saver configure; do
  dir="$work/events-$mode"
  mkdir -p "$dir"
  cp "$work/protected.ini" "$dir/control.ini"
  end=$(random_events 4711 100000 "$mode" 2>&1 >"$dir/events")
  args=()
  [ "$mode" = saver ] && args=(/s)
  start=$(seconds)
  code=0
  timeout -s KILL 1800 "$headless" --profile-dir "$dir" --events "$dir/events" --stop-after "$end" -- "${args[@]}" \
    >/dev/null 2>"$dir/err" || code=$?
  elapsed=$(since "$start")
  echo "$mode mode: exit code $code after ${elapsed} s (124: every event was given; else the program's own code)"
  case $code in
    0 | 1 | 124) ;;
    137) fail "$mode mode hung" ;;
    *) fail "$mode mode: $(head -5 "$dir/err")" ;;
  esac
  if grep -q "ERROR: AddressSanitizer\|runtime error\|LeakSanitizer" "$dir/err"; then
    fail "$mode mode: $(grep -m1 "ERROR\|runtime error" "$dir/err")"
  fi
done

[ "$status" -eq 0 ] && echo "all stress runs passed"
exit "$status"
