# Sourced by the scripts that run an old and a new build of a benchmark in turns, with their
# arguments OLD NEW [ROUNDS]: sets old, new, rounds (3 unless given) and a work folder `work`
# removed at the end, and offers paired_instructions OLD NEW ROUNDS FORM...: the instructions each
# build takes, round by round, as the caller's function `instructions PROGRAM FORM` counts them,
# with their ratio.
set -euo pipefail
old="$1"
new="$2"
rounds="${3:-3}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

paired_instructions() {
  local old="$1" new="$2" rounds="$3" form round o n
  shift 3
  for form in "$@"; do
    for round in $(seq 1 "$rounds"); do
      o="$(instructions "$old" "$form")"
      n="$(instructions "$new" "$form")"
      echo "$form round $round instructions: old $o new $n ratio $(awk -v a="$n" -v b="$o" 'BEGIN{printf "%.3f", a/b}')"
    done
  done
}
