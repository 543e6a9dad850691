#!/usr/bin/env bash
# Peak memory and processor time of files opened to a drawn window, an old and a new build in
# turns, round by round (the order of the two turned every round): QVF files of 36 channels x
# 1,000,000 and x 100,000 samples (bench_bigfiles --run FILE --load --whole) and CSV files of
# 10 channels x 360,000 rows at six significant digits and at full precision (bench_csvmemory),
# each a whole process under /usr/bin/time: its user and system time and its peak resident
# memory; then per file the medians and the median of the rounds' ratios new/old. Processor
# times scatter on a busy machine (the load average is printed with each round): take the
# medians of many rounds.
# Usage: bench/memory_cpu_old_new.sh OLD_BIN NEW_BIN [ROUNDS [FILE...]]
#   OLD_BIN, NEW_BIN: the bin folders of two builds holding bench_bigfiles and bench_csvmemory
#   (for an old commit, a worktree of it with bench/CsvMemoryBench.cpp and its CMake lines
#   copied in where it lacks them); NEW_BIN's programs write the files (bench_bigfiles --write).
#   FILE: w36m.QVF w3m6.QVF six.csv full.csv (all by default).
. "$(dirname "$0")/old_new_rounds.sh"
files=("${@:4}")
[ ${#files[@]} -gt 0 ] || files=(w36m.QVF w3m6.QVF six.csv full.csv)
export QT_QPA_PLATFORM=offscreen
export XDG_RUNTIME_DIR="$work/runtime"
mkdir -p "$XDG_RUNTIME_DIR" && chmod 700 "$XDG_RUNTIME_DIR"
"$new/bench_bigfiles" --write "$work" w36m.QVF w3m6.QVF
"$new/bench_csvmemory" --write "$work"

figures() { # bin file: "user sys peak-MiB" of one whole process, "- - -" when it did not load
  local out="$work/run.out"
  if [[ "$2" == *.QVF ]]; then
    /usr/bin/time -f $'time %U %S %M' "$1/bench_bigfiles" --run "$work/$2" --load --whole >"$out" 2>&1 || true
  else
    /usr/bin/time -f $'time %U %S %M' "$1/bench_csvmemory" "$work/$2" >"$out" 2>&1 || true
  fi
  grep -q '^loaded 1' "$out" || { echo "- - -"; return; }
  awk '/^time / {printf "%s %s %.1f\n", $2, $3, $4 / 1024}' "$out"
}

table="$work/table"
printf '%-6s %-9s %6s %6s %6s %8s | %6s %6s %6s %8s | %6s %6s  load\n' round file "o.usr" "o.sys" "o.cpu" "o.MiB" \
  "n.usr" "n.sys" "n.cpu" "n.MiB" "cpu" "MiB"
for round in $(seq 1 "$rounds"); do
  for file in "${files[@]}"; do
    if [ $((round % 2)) = 1 ]; then
      read -r ou os om < <(figures "$old" "$file")
      read -r nu ns nm < <(figures "$new" "$file")
    else
      read -r nu ns nm < <(figures "$new" "$file")
      read -r ou os om < <(figures "$old" "$file")
    fi
    echo "$file $ou $os $om $nu $ns $nm" >>"$table"
    awk -v r="$round" -v f="$file" -v ou="$ou" -v os="$os" -v om="$om" -v nu="$nu" -v ns="$ns" -v nm="$nm" \
      -v load="$(cut -d' ' -f1 /proc/loadavg)" 'BEGIN {
        oc = ou + os; nc = nu + ns
        printf "%-6s %-9s %6s %6s %6.2f %8s | %6s %6s %6.2f %8s | %6.2f %+6.1f  %s\n", r, f, ou, os, oc, om, nu, ns, nc, nm,
          (oc > 0 ? nc / oc : 0), nm - om, load }'
  done
done
echo "medians over the rounds (processor time user + system in s, peak in MiB; ratio and difference new against old)"
for file in "${files[@]}"; do
  awk -v f="$file" '
    function median(a, n,   i, j, t) {
      for (i = 2; i <= n; i++) for (j = i; j > 1 && a[j - 1] > a[j]; j--) { t = a[j]; a[j] = a[j - 1]; a[j - 1] = t }
      return n % 2 ? a[(n + 1) / 2] : (a[n / 2] + a[n / 2 + 1]) / 2
    }
    $1 == f && $2 != "-" && $5 != "-" { n++; oc[n] = $2 + $3; nc[n] = $5 + $6; om[n] = $4; nm[n] = $7; r[n] = ($5 + $6) / ($2 + $3) }
    END {
      if (!n) { printf "%-9s no round loaded in both builds\n", f; exit }
      printf "%-9s cpu old %.2f new %.2f (ratio of the rounds %.2f), peak old %.1f new %.1f (%+.1f)\n", f,
        median(oc, n), median(nc, n), median(r, n), median(om, n), median(nm, n), median(nm, n) - median(om, n)
    }' "$table"
done
