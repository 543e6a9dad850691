#!/usr/bin/env bash
# An old and a new build in turns, round by round, on CSV files of 10 channels of random doubles
# from 0 to 1 at full precision ("0.8444218515250481", as a script writes them), of 80,000 and of
# 360,000 rows: the instructions (callgrind, every thread counted) of
#   load   the load to a drawn window (bench_csvload: LoadFileDataCsv and the first draw),
#   stats  the statistics made in that load for the value list beside the chart (the inclusive
#          instructions of computeStatistics in the same run),
#   single the marker view's statistics on one Y axis (bench_markerview single),
#   multi  the same on multi-scale (bench_markerview multi),
#   choice the multi-scale chosen in the channel settings (bench_markerview multi, counted with
#          PLOTWISE_BENCH_COUNT=choice),
# each with the ratio new / old.
# Usage: bench/fullprecision_old_new.sh OLD_BIN NEW_BIN [ROUNDS [ROWS...]]
#   OLD_BIN, NEW_BIN: the bin folders of two builds holding bench_csvload and bench_markerview
#   (for an older commit: a worktree of it with bench/BenchFiles.h, CsvLoadBench.cpp and
#   MarkerViewBench.cpp copied in, the two targets built).
set -euo pipefail
old="$1"
new="$2"
rounds="${3:-3}"
shift $(($# < 3 ? $# : 3))
rows=("$@")
[ ${#rows[@]} -gt 0 ] || rows=(80000 360000)
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

# Counts one figure of one build: prints "load stats" for the load, else the total.
count() { # bin figure rows
  local bin="$1" figure="$2" n="$3"
  rm -f "$work"/out*
  case "$figure" in
  load)
    valgrind --tool=callgrind --instr-atstart=no --callgrind-out-file="$work/out" \
      "$bin/bench_csvload" 1 random "$n" >/dev/null 2>"$work/log"
    local total statistics
    total="$(sed -n 's/^totals: *//p' "$work/out")"
    statistics="$(callgrind_annotate --inclusive=yes "$work/out" 2>/dev/null |
      awk '/detail::computeStatistics\(/ { gsub(",", "", $1); print $1; exit }')"
    echo "$total ${statistics:-0}"
    ;;
  single | multi)
    valgrind --tool=callgrind --instr-atstart=no --callgrind-out-file="$work/out" \
      "$bin/bench_markerview" "$figure" 1 random "$n" >/dev/null 2>"$work/log"
    sed -n 's/^totals: *//p' "$work/out"
    ;;
  choice)
    PLOTWISE_BENCH_COUNT=choice valgrind --tool=callgrind --instr-atstart=no --callgrind-out-file="$work/out" \
      "$bin/bench_markerview" multi 1 random "$n" >/dev/null 2>"$work/log"
    sed -n 's/^totals: *//p' "$work/out"
    ;;
  esac
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN{printf "%.3f", a/b}'; }

for n in "${rows[@]}"; do
  for round in $(seq 1 "$rounds"); do
    read -r o os <<<"$(count "$old" load "$n")"
    read -r w ws <<<"$(count "$new" load "$n")"
    echo "$n rows round $round load   old $o new $w ratio $(ratio "$w" "$o")"
    echo "$n rows round $round stats  old $os new $ws ratio $(ratio "$ws" "$os")"
    for figure in single multi choice; do
      o="$(count "$old" "$figure" "$n")"
      w="$(count "$new" "$figure" "$n")"
      printf '%s rows round %s %-6s old %s new %s ratio %s\n' "$n" "$round" "$figure" "$o" "$w" "$(ratio "$w" "$o")"
    done
  done
done
