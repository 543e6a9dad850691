#!/usr/bin/env bash
# A recorder's download of many small files from the tests' loopback FTP server and a shell copy of
# many small files, in an old and a new build of bench_transfers, in turns, round by round: each
# round's wall time of both builds and their ratio (new / old), then the median ratio; with
# CALLGRIND=1 also the instructions of one download and one copy of each build on every thread (the download's
# server is another process, its instructions not counted).
# Usage: bench/transfers_old_new.sh OLD_BENCH NEW_BENCH [ROUNDS [FILES [PARENT [BYTES [WHAT]]]]]
#   OLD_BENCH: bench_transfers built from the commit to compare with, e.g. in a worktree of it
#   (git worktree add --detach /tmp/old <commit>; copy bench/TransferBench.cpp and its lines of
#   bench/CMakeLists.txt there; build only the target bench_transfers).
#   PARENT: where the folders are made (default /dev/shm; a folder on a disk adds its syncs).
#   BYTES: the size of each file (default 4096); 1 file of 52428800 bytes is one large download.
#   WHAT: "download copy" (default), or one of them.
. "$(dirname "$0")/old_new_rounds.sh"
files="${4:-3000}"
parent="${5:-/dev/shm}"
bytes="${6:-4096}"
whats="${7:-download copy}"

# A run's thousands of data connections leave as many ports waiting (TIME_WAIT) for a minute,
# which slows the runs after it: as root each run has a network of its own.
run() { # program what
  if [ "$(id -u)" = 0 ] && command -v unshare >/dev/null && command -v ip >/dev/null; then
    unshare -n sh -c 'ip link set lo up && exec "$@"' sh "$@"
  else
    "$@"
  fi
}

ms() { # program what
  run "$1" "$2" "$files" "$parent" "$bytes" | sed -n 's/.*: \([0-9.]*\) ms$/\1/p'
}

median() { # file
  sort -n "$1" | awk '{r[NR]=$1} END{print (NR%2 ? r[(NR+1)/2] : (r[NR/2]+r[NR/2+1])/2)}'
}

for what in $whats; do
  : >"$work/$what"
  : >"$work/$what.old"
  : >"$work/$what.new"
  for round in $(seq 1 "$rounds"); do
    # The builds take turns going first.
    if [ $((round % 2)) -eq 1 ]; then
      o="$(ms "$old" "$what")"
      n="$(ms "$new" "$what")"
    else
      n="$(ms "$new" "$what")"
      o="$(ms "$old" "$what")"
    fi
    ratio="$(awk -v a="$n" -v b="$o" 'BEGIN{printf "%.3f", a/b}')"
    echo "$ratio" >>"$work/$what"
    echo "$o" >>"$work/$what.old"
    echo "$n" >>"$work/$what.new"
    echo "$what $files files round $round: old $o ms new $n ms ratio $ratio (load $(cut -d' ' -f1 /proc/loadavg))"
  done
  echo "$what $files files medians: old $(median "$work/$what.old") ms new $(median "$work/$what.new") ms ratio $(median "$work/$what")"
done

if [ "${CALLGRIND:-0}" = 1 ]; then
  instructions() { # program what
    run valgrind --tool=callgrind --callgrind-out-file="$work/out" "$1" "$2" "$files" "$parent" "$bytes" >/dev/null 2>"$work/log"
    sed -n 's/^totals: *//p' "$work/out"
  }
  paired_instructions "$old" "$new" 1 $whats
fi
