#!/usr/bin/env bash
# An old and a new build of bench_markerview in turns, round by round, on one Y axis and on
# multi-scale: the instructions of the marker view's statistics (opening it and the statistics
# between the markers, every thread counted) under callgrind, the same every round unlike the
# times on a shared machine, and the times of native runs.
# Usage: bench/markerview_old_new.sh OLD_BENCH NEW_BENCH [ROUNDS]
#   OLD_BENCH: bench_markerview built from the commit to compare with, e.g. in a worktree of it
#   (git worktree add --detach /tmp/old <commit>; copy bench/MarkerViewBench.cpp there; build only
#   the target bench_markerview).
. "$(dirname "$0")/old_new_rounds.sh"

instructions() { # program display
  rm -f "$work"/out*
  valgrind --tool=callgrind --callgrind-out-file="$work/out" --dump-before='*markerViewStatistics*' \
    --dump-before='*statisticsDone*' "$1" "$2" 1 >/dev/null 2>"$work/log"
  sed -n 's/^summary: *//p' "$work/out.2"
}

paired_instructions "$old" "$new" "$rounds" single multi
for display in single multi; do
  for round in $(seq 1 "$rounds"); do
    echo "$display round $round old: $("$old" "$display" 5 2>/dev/null | grep median)"
    echo "$display round $round new: $("$new" "$display" 5 2>/dev/null | grep median)"
  done
done
