#!/usr/bin/env bash
# The largest CSV file a window holds: 10 channels x 3,599,999 rows of numbers of 30 significant
# digits (1.22 GB, bench_csvmemory --write-long), made in a temporary folder and opened to a drawn
# window by an old and a new build of bench_csvmemory in turns, each a whole process: per round
# whether it opened, the load's and the paint's times, the peak resident memory and the message
# of a refusal. The file is removed at the end.
# Usage: bench/csv_large_old_new.sh OLD_BENCH NEW_BENCH [ROUNDS]
#   OLD_BENCH, NEW_BENCH: bench_csvmemory of the two builds (the old one needs only its FILE mode).
#   Environment: ROWS (3599999), TMPDIR (the folder's place: room for the file and its memory).
. "$(dirname "$0")/old_new_rounds.sh"
rows="${ROWS:-3599999}"
export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"

"$new" --write-long "$work" "$rows"
echo "file: $(stat -c %s "$work/long.csv") bytes, $rows rows of 10 channels; load average $(cut -d' ' -f1-3 /proc/loadavg)"

run() { # build-name program
  local out="$work/$1.out"
  /usr/bin/time -f $'peak-kb %M\nwall-s %e' "$2" "$work/long.csv" >"$out" 2>&1 || true
  awk -v build="$1" '
    /^loaded/ {loaded = $2} /^load ms/ {load = $3} /^paint ms/ {paint = $3} /^peak-kb/ {peak = $2 / 1024}
    /^wall-s/ {wall = $2} /^message:/ {sub(/^message: /, ""); message = message " [" $0 "]"}
    END {printf "%s: loaded %s, load %s ms, paint %s ms, whole process %s s, peak %.0f MiB%s\n",
         build, loaded, load, paint, wall, peak, message}' "$out"
}

for round in $(seq 1 "$rounds"); do
  echo "round $round (load average $(cut -d' ' -f1 /proc/loadavg))"
  run old "$old"
  run new "$new"
done
