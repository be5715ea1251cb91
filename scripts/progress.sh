# Sourced by test.sh and run.sh.
# progress LOG: copies its input to LOG and shows how far it has come, by make's "[ 45%]" or
# ctest's "12/451", in steps of ten per cent on one line.
progress() {
  local log=$1 shown=0 line pct fd
  exec {fd}>>"$log"
  while IFS= read -r line; do
    printf '%s\n' "$line" >&"$fd"
    if [[ $line =~ ^\[\ *([0-9]+)%\] ]]; then
      pct=${BASH_REMATCH[1]}
    elif [[ $line =~ ^\ *([0-9]+)/([0-9]+)\ Test ]]; then
      pct=$((BASH_REMATCH[1] * 100 / BASH_REMATCH[2]))
    else
      continue
    fi
    while [ $((shown + 10)) -le "$pct" ]; do
      shown=$((shown + 10))
      printf ' %d%%' "$shown"
    done
  done
  exec {fd}>&-
}
