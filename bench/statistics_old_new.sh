#!/usr/bin/env bash
# An old and a new build of bench_statistics in turns, round by round: the instructions of the
# statistics alone under callgrind (the same every round, unlike the times on a shared machine)
# and the times of a native run, for values kept as codes and as doubles.
# Usage: bench/statistics_old_new.sh OLD_BENCH NEW_BENCH [ROUNDS]
#   OLD_BENCH: bench_statistics built from the commit to compare with, e.g. in a worktree of it
#   (git worktree add /tmp/old <commit>; copy bench/StatisticsBench.cpp and its CMake lines there
#   when the commit lacks them; build only the target bench_statistics).
. "$(dirname "$0")/old_new_rounds.sh"

instructions() { # program form
  valgrind --tool=callgrind --callgrind-out-file="$work/out" --toggle-collect='*statisticsOfEverySeries*' \
    "$1" 1 "$2" >/dev/null 2>"$work/log"
  sed -n 's/^summary: *//p' "$work/out"
}

paired_instructions "$old" "$new" "$rounds" codes doubles
for round in $(seq 1 "$rounds"); do
  echo "round $round old: $("$old" 5 both | grep median | tr '\n' ' ')"
  echo "round $round new: $("$new" 5 both | grep median | tr '\n' ' ')"
done
