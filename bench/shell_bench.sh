#!/usr/bin/env bash
# The calculator without a screen beside dc on the same work, in one run, the two programs
# alternating so that a slow spell of the machine falls on both; figures are medians.
#
#   1. A long run: 0, then "1 +" a million times, read from standard input, the result
#      printed (rpncalc -k - --no-state; dc reads the same text with "p" at the end).
#   2. Start to exit of one short command line: rpncalc -k '2 3 +' --no-state against
#      dc -e '2 3 + p'.
#
#   bench/shell_bench.sh build/rpncalc          # 5 long runs and 200 short ones of each
#   LONG_RUNS=9 SHORT_RUNS=500 bench/shell_bench.sh build/rpncalc
set -euo pipefail
export LC_ALL=C # a point in $EPOCHREALTIME and in awk

calculator=${1:?usage: $0 path/to/rpncalc}
long_runs=${LONG_RUNS:-5}
short_runs=${SHORT_RUNS:-200}
commands=1000000
command -v dc >/dev/null || {
    echo "dc is missing: apt-get install dc" >&2
    exit 1
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
printf '0' >"$work/keys"
# "1 +" repeated, with the spaces that both programs read as separators.
head -c $((commands * 4)) < <(yes ' 1 +' | tr -d '\n') >>"$work/keys"
cp "$work/keys" "$work/dc"
echo ' p' >>"$work/dc"

# The start and end of the command, by bash's own clock (no fork), on one line.
seconds() {
    local started=$EPOCHREALTIME
    "$@" >/dev/null
    echo "$started $EPOCHREALTIME"
}

# The median of the durations of lines of "start end".
median() { awk '{ print $2 - $1 }' | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# The results must agree before anything is timed.
expected=$(dc "$work/dc")
got=$("$calculator" --no-state --exact -k - <"$work/keys")
awk -v a="$got" -v b="$expected" 'BEGIN { exit !(a + 0 == b + 0) }' || {
    echo "rpncalc printed '$got' where dc printed '$expected'" >&2
    exit 1
}

for ((run = 0; run < long_runs; ++run)); do
    seconds "$calculator" --no-state -k - <"$work/keys" >>"$work/long_rpncalc"
    seconds dc "$work/dc" >>"$work/long_dc"
done
for ((run = 0; run < short_runs; ++run)); do
    seconds "$calculator" --no-state -k '2 3 +' >>"$work/short_rpncalc"
    seconds dc -e '2 3 + p' >>"$work/short_dc"
done

long_rpncalc=$(median <"$work/long_rpncalc")
long_dc=$(median <"$work/long_dc")
short_rpncalc=$(median <"$work/short_rpncalc")
short_dc=$(median <"$work/short_dc")
awk -v n="$commands" -v lr="$long_rpncalc" -v ld="$long_dc" -v sr="$short_rpncalc" \
    -v sd="$short_dc" -v runs="$long_runs/$short_runs" 'BEGIN {
    printf "Medians of %s runs\n", runs
    printf "  %d commands          rpncalc %.3f s (%.0f k/s)   dc %.3f s (%.0f k/s)   rate %.2f x dc (goal >= 2)\n",
        n, lr, n / lr / 1000, ld, n / ld / 1000, ld / lr
    printf "  start to exit         rpncalc %.2f ms   dc %.2f ms   %.2f x dc (goal <= 2)\n",
        sr * 1000, sd * 1000, sr / sd
}'
