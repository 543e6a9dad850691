#!/usr/bin/env bash
# The sample list's workbook command in an old and a new build of bench_listexport, in turns,
# round by round: the instructions of the command alone on every thread under callgrind (the same
# every round, unlike the times on a shared machine), then the command's time, the workbook's size
# and the memory it added in native runs; for the 3,600,000-point QVF window (qvf) and the CSV
# window of 10 channels x 360,000 rows at full precision (full).
# Usage: bench/listexport_old_new.sh OLD_BENCH NEW_BENCH [ROUNDS [FORMS]]
#   OLD_BENCH: bench_listexport built from the commit to compare with, e.g. in a worktree of it
#   (git worktree add --detach /tmp/old <commit>; copy bench/ListExportBench.cpp there when the
#   commit's lacks the workbook mode; build only the target bench_listexport).
. "$(dirname "$0")/old_new_rounds.sh"
forms="${4:-qvf full}"

instructions() { # program form
  valgrind --tool=callgrind --instr-atstart=no --callgrind-out-file="$work/out" "$1" workbook "$2" >/dev/null 2>"$work/log"
  sed -n 's/^totals: *//p' "$work/out"
}

# shellcheck disable=SC2086 # the forms are words
paired_instructions "$old" "$new" "$rounds" $forms
for form in $forms; do
  for round in $(seq 1 "$rounds"); do
    echo "$form round $round old: $("$old" workbook "$form" 2>/dev/null | grep '^workbook')"
    echo "$form round $round new: $("$new" workbook "$form" 2>/dev/null | grep '^workbook')"
  done
done
