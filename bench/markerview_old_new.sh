#!/usr/bin/env bash
# An old and a new build of bench_markerview in turns, round by round, on a recorder file and on
# a six-digit CSV file, each on one Y axis and on multi-scale: the instructions of the marker
# view's statistics (opening it and the statistics between the markers, every thread counted)
# under callgrind, the same every round unlike the times on a shared machine, and the times of
# native runs.
# Usage: bench/markerview_old_new.sh OLD_BENCH NEW_BENCH [ROUNDS]
#   OLD_BENCH: bench_markerview built from the commit to compare with, e.g. in a worktree of it
#   (git worktree add --detach /tmp/old <commit>; copy bench/MarkerViewBench.cpp there; build only
#   the target bench_markerview).
. "$(dirname "$0")/old_new_rounds.sh"

instructions() { # program form (display-file: single-qvf, multi-csv, ...)
  rm -f "$work"/out*
  valgrind --tool=callgrind --instr-atstart=no --callgrind-out-file="$work/out" "$1" "${2%-*}" 1 "${2#*-}" \
    >/dev/null 2>"$work/log"
  sed -n 's/^totals: *//p' "$work/out"
}

paired_instructions "$old" "$new" "$rounds" single-qvf multi-qvf single-csv multi-csv
for form in single-qvf multi-qvf single-csv multi-csv; do
  for round in $(seq 1 "$rounds"); do
    echo "$form round $round old: $("$old" "${form%-*}" 5 "${form#*-}" 2>/dev/null | grep median)"
    echo "$form round $round new: $("$new" "${form%-*}" 5 "${form#*-}" 2>/dev/null | grep median)"
  done
done
