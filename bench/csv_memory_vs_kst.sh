#!/usr/bin/env bash
# Peak memory of a CSV file of 10 channels x 360,000 rows opened to a drawn window: a new and an
# old build of bench_csvmemory and Kst (kst2) on the same files, whole processes side by side,
# round by round, at six significant digits and at full precision (the shortest text of each
# double). Each figure is the process's peak resident memory (maximum RSS by /usr/bin/time) from
# its start to its exit; Kst reads the file's value columns (fields separated by ",", the header
# line skipped) into 10 curves of one plot and writes them as a picture, which is checked to hold
# the curves. Then the instructions of the load alone (LoadFileDataCsv, every thread) of each build
# under callgrind, on files of fewer rows.
# Usage: bench/csv_memory_vs_kst.sh OLD_BENCH NEW_BENCH [ROUNDS]
#   OLD_BENCH: bench_csvmemory built from the commit to compare with, e.g. in a worktree of it
#   (git worktree add --detach /tmp/old <commit>; copy bench/CsvMemoryBench.cpp and its CMake
#   lines there when the commit lacks them; build only the target bench_csvmemory).
#   Environment: ROWS (360000), CALLGRIND_ROWS (80000, 0 for no instruction counts).
. "$(dirname "$0")/old_new_rounds.sh"
rows="${ROWS:-360000}"
callgrind_rows="${CALLGRIND_ROWS:-80000}"
export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

"$new" --write "$work/files" "$rows"

# Kst's settings in a home of its own: its ASCII reader takes fields separated by ",", data from
# the second line on, and names the columns by number (-y 3 .. -y 12 are the value columns).
kst_home="$work/kst-home"
mkdir -p "$kst_home/.config/kst"
cat >"$kst_home/.config/kst/data.conf" <<'EOF'
[ASCII%20file]
Column%20Type=2
Column%20Delimiter=","
Data%20Start=1
Read%20Fields=false
Use%20Dot=true
EOF
kst_curves=()
for k in $(seq 3 12); do kst_curves+=(-y "$k"); done

peak() { # output-file command... : the peak resident memory in MiB; the command's output kept
  local out="$1"
  shift
  /usr/bin/time -f $'peak-kb %M\nwall-s %e' "$@" >"$out" 2>&1 || true
  awk '/^peak-kb/ {printf "%.1f", $2 / 1024}' "$out"
}

plotwise() { # program form: "peak load-ms" of one run
  local out="$work/plotwise.out" mib
  mib="$(peak "$out" "$1" "$work/files/$2.csv")"
  if ! grep -q '^loaded 1' "$out"; then
    echo "did-not-load -"
    return
  fi
  echo "$mib $(awk '/^load ms/ {print $3}' "$out")"
}

kst() { # form: "peak wall-s" of one run, "failed -" when its picture shows no curves
  local picture="$work/kst-$1.png" out="$work/kst.out" mib share
  rm -f "$picture"
  mib="$(peak "$out" env HOME="$kst_home" kst2 "$work/files/$1.csv" -P P1 "${kst_curves[@]}" --png "$picture")"
  share="$("$new" --curves "$picture" 2>/dev/null || echo 0)"
  if [ ! -s "$picture" ] || awk -v s="$share" 'BEGIN{exit !(s < 0.3)}'; then
    echo "failed -"
    return
  fi
  echo "$mib $(awk '/^wall-s/ {print $2}' "$out")"
}

echo "peak resident memory (MiB) of the whole process, $rows rows x 10 channels; load ms of Plotwise, wall s of Kst"
printf '%-6s %-5s %10s %10s %10s %9s %9s %9s %9s %8s\n' round form new old Kst new/Kst old/Kst "new ms" "old ms" "Kst s"
for round in $(seq 1 "$rounds"); do
  for form in six full; do
    read -r n nms < <(plotwise "$new" "$form")
    read -r o oms < <(plotwise "$old" "$form")
    read -r k ks < <(kst "$form")
    ratio() { awk -v a="$1" -v b="$2" 'BEGIN{ if (b + 0 > 0 && a + 0 > 0) printf "%.2f", a / b; else printf "-" }'; }
    printf '%-6s %-5s %10s %10s %10s %9s %9s %9s %9s %8s\n' "$round" "$form" "$n" "$o" "$k" "$(ratio "$n" "$k")" \
      "$(ratio "$o" "$k")" "$nms" "$oms" "$ks"
  done
done

[ "$callgrind_rows" = 0 ] && exit 0
"$new" --write "$work/small" "$callgrind_rows"
instructions() { # program form: the instructions of the load, every thread
  rm -f "$work"/cg.out*
  valgrind --tool=callgrind --callgrind-out-file="$work/cg.out" --dump-before=benchLoadStarts \
    --dump-before=benchPaintStarts "$1" "$work/small/$2.csv" >/dev/null 2>"$work/cg.log"
  sed -n 's/^summary: *//p' "$work/cg.out.2"
}
echo "instructions of the load, $callgrind_rows rows x 10 channels"
paired_instructions "$old" "$new" 1 six full
