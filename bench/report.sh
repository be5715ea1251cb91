#!/usr/bin/env bash
# Runs the benchmarks the way the README's figures are taken and prints each one's median CPU
# time over the repetitions with their range (min to max), then the ratio of each platform
# step's median to its yardstick's median from the same run. The repetitions run in random
# order, ours and the yardsticks interleaved (the benchmark program's defaults), so that a busy
# spell of the machine falls on both alike. The load average before and after is printed too.
# Usage: [REPS=5] bench/report.sh [path/to/olvenar-bench] [more benchmark flags, e.g. a filter]
set -euo pipefail
bin=${1:-build/bench/olvenar-bench}
shift || true
out=$(mktemp)
log=$(mktemp)
trap 'rm -f "$out" "$log"' EXIT

echo "load average before: $(cut -d' ' -f1-3 /proc/loadavg)"
"$bin" --benchmark_repetitions="${REPS:-5}" --benchmark_enable_random_interleaving=true \
  --benchmark_out="$out" --benchmark_out_format=json "$@" >"$log" 2>&1 || { cat "$log" >&2; exit 1; }
echo "load average after:  $(cut -d' ' -f1-3 /proc/loadavg)"
echo

# Each benchmark's CPU times in microseconds, by name.
times='[.benchmarks[] | select(.run_type == "iteration")
        | {name: .run_name, us: (.cpu_time * (if .time_unit == "ns" then 0.001 elif .time_unit == "ms" then 1000 else 1 end))}]
       | group_by(.name) | map({key: .[0].name, value: map(.us) | sort}) | from_entries'
helpers='def median: if length % 2 == 1 then .[length / 2 | floor] else (.[length / 2 - 1] + .[length / 2]) / 2 end;
         def show: if . >= 1000 then "\(. / 10 | round / 100) ms" elif . >= 10 then "\(. * 10 | round / 10) us"
                   else "\(. * 100 | round / 100) us" end;
         def twoplaces: (. * 100 | round) as $r | "\($r / 100 | floor).\($r % 100 | tostring | if length == 1 then "0" + . else . end)";'

jq -r "$helpers $times"' | to_entries[]
  | "\(.key)\t\(.value | median | show)\t\(.value[0] | show) - \(.value[-1] | show)\t\(.value | length) runs"' "$out" |
  column -t -s $'\t'
echo
echo "ours / yardstick, ratio of the medians:"
# Each step beside the yardstick that moves or sets the same bytes.
jq -r "$helpers $times"' | map_values(median) as $m | $m | keys[]
  | capture("^(?<kind>BM_[A-Za-z]+)(?<size>/[0-9]+/[0-9]+)?(?<arg>/[0-9]+)?$") as $c
  | ({BM_IntroPushStep: "BM_IntroMemmovePush\($c.size)\($c.arg)",
      BM_IntroShuffleStep: "BM_IntroPixmanBltBlock\($c.size)",
      BM_IntroShrinkStep: "BM_PixmanScaleNearest\($c.size)",
      BM_IntroShrinkStretch: "BM_PixmanScaleNearest\($c.size)",
      BM_IntroMeltStep: "BM_IntroMemmoveMelt\($c.size)",
      BM_IntroSquareStep: "BM_IntroMemsetBox\($c.size)/128",
      BM_IntroBlackFillStep: "BM_IntroMemsetBox\($c.size)/0",
      BM_PushStep: "BM_MemmoveSameBytes\($c.size)",
      BM_BlockShuffle: "BM_PixmanBltBlock\($c.size)",
      BM_ShrinkStep: "BM_PixmanScaleNearest\($c.size)",
      BM_FillFullScreen: "BM_MemsetFullScreen\($c.size)",
      BM_FillRectFullScreen: "BM_MemsetFullScreenBytes",
      BM_DialogFirstPaint: "BM_MemsetFullScreenBytes",
      BM_EditRepaintPerKey: "BM_MemsetFullScreenBytes"}[$c.kind]) as $yard
  | select($yard != null and $m[$yard] != null)
  | "\(.)\t/ \($yard)\t\($m[.] / $m[$yard] | twoplaces)x"' "$out" | column -t -s $'\t'
