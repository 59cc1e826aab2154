#!/usr/bin/env bash
# The full screen's per-key latency with a tape beside the latency without one: pty_bench runs
# the calculator as it is and with --tape (a file in the fresh home that pty_bench gives each
# run), alternating, ROUNDS times each, and the medians of its per-key latencies are compared
# with the goal: within 0.05 ms.
#
#   bench/tape_latency.sh build-bench/rpncalc build-bench/bench/pty_bench build-bench/bench/rpncalc_floor
#   ROUNDS=9 RUNS=10 bench/tape_latency.sh ...
set -euo pipefail
export LC_ALL=C

calculator=$(realpath "${1:?usage: $0 rpncalc pty_bench floor}")
pty_bench=${2:?usage: $0 rpncalc pty_bench floor}
floor=${3:?usage: $0 rpncalc pty_bench floor}
rounds=${ROUNDS:-5}
runs=${RUNS:-10}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# pty_bench runs a program without arguments: a script gives the calculator its tape.
printf '#!/bin/sh\nexec %q "$@"\n' "$calculator" >"$work/plain"
printf '#!/bin/sh\nexec %q --tape "$HOME/bench.tape" "$@"\n' "$calculator" >"$work/taped"
chmod +x "$work/plain" "$work/taped"

latency() {
    "$pty_bench" --runs "$runs" "$1" "$floor" | awk '/per-key latency/ { print $4 }'
}
for ((round = 0; round < rounds; ++round)); do
    latency "$work/plain" >>"$work/plain.ms"
    latency "$work/taped" >>"$work/taped.ms"
done
median() { sort -g "$1" | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }
awk -v plain="$(median "$work/plain.ms")" -v taped="$(median "$work/taped.ms")" \
    -v rounds="$rounds" -v runs="$runs" 'BEGIN {
    printf "Medians of %d rounds of %d runs each: per-key latency\n", rounds, runs
    printf "  without a tape %.3f ms, with --tape %.3f ms, difference %+.3f ms (goal <= 0.05): %s\n",
        plain, taped, taped - plain, taped - plain <= 0.05 ? "met" : "NOT MET"
}'
