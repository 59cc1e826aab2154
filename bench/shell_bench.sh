#!/usr/bin/env bash
# The calculator without a screen beside dc on the same work, in one run, the two programs
# alternating so that a slow spell of the machine falls on both; times are medians.
#
#   1. Start to exit of one short command line: rpncalc --no-state -k '2 3 +' against
#      dc -e '2 3 + p'.
#   2. A long run: 0, then " 1 +" a million times, read from standard input, the result
#      printed (rpncalc --no-state -k -; dc reads the same text with " p" at the end); and the
#      same run writing its tape, a line for each command, to a file (--tape).
#   3. Peak memory (maximum resident set, from GNU time) of one run of each program on the
#      text of the long run with 10, 10 thousand, a million and 10 million commands, and of
#      the calculator writing its tape at the largest size.
#   4. Peak memory of the calculator alone on one word of 100 MB (s, the sine, 100 million
#      times) and on 100 MB of short words (s and a line end), from standard input.
#
#   bench/shell_bench.sh build/rpncalc          # 200 short runs and 5 long ones of each
#   SHORT_RUNS=500 LONG_RUNS=9 bench/shell_bench.sh build/rpncalc
#   MEMORY_SIZES="10 10000" bench/shell_bench.sh build/rpncalc     # a quicker memory check
#   WORD_MEGABYTES=10 bench/shell_bench.sh build/rpncalc           # a shorter word
set -euo pipefail
export LC_ALL=C # a point in $EPOCHREALTIME and in awk

calculator=${1:?usage: $0 path/to/rpncalc}
short_runs=${SHORT_RUNS:-200}
long_runs=${LONG_RUNS:-5}
read -r -a memory_sizes <<<"${MEMORY_SIZES:-10 10000 1000000 10000000}"
word_megabytes=${WORD_MEGABYTES:-100}
commands=1000000
for program in dc /usr/bin/time; do
    command -v "$program" >/dev/null || {
        echo "$program is missing: apt-get install ${program##*/}" >&2
        exit 1
    }
done

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# "0" and then COUNT commands " 1 +", with the blanks that both programs read as separators,
# as $work/keys.COUNT for the calculator and $work/dc.COUNT (" p" at the end) for dc.
write_texts() {
    local count=$1
    { printf '0' && head -c $((count * 4)) < <(yes ' 1 +' | tr -d '\n'); } >"$work/keys.$count"
    { cat "$work/keys.$count" && echo ' p'; } >"$work/dc.$count"
}

# The start and end of the command, by bash's own clock (no fork), on one line.
seconds() {
    local started=$EPOCHREALTIME
    "$@" >/dev/null
    echo "$started $EPOCHREALTIME"
}

# The median of the durations of lines of "start end".
median() { awk '{ print $2 - $1 }' | sort -g | awk '{ v[NR] = $1 } END { print v[int((NR + 1) / 2)] }'; }

# The command's peak resident set in kB, as wait4 reports it to GNU time.
peak_kb() {
    /usr/bin/time -f %M -o "$work/peak" "$@" >/dev/null
    tail -n 1 "$work/peak"
}

# The results must agree before anything is measured.
write_texts "$commands"
expected=$(dc "$work/dc.$commands")
got=$("$calculator" --no-state --exact -k - <"$work/keys.$commands")
awk -v a="$got" -v b="$expected" 'BEGIN { exit !(a + 0 == b + 0) }' || {
    echo "rpncalc printed '$got' where dc printed '$expected'" >&2
    exit 1
}

for ((run = 0; run < short_runs; ++run)); do
    seconds "$calculator" --no-state -k '2 3 +' >>"$work/short_rpncalc"
    seconds dc -e '2 3 + p' >>"$work/short_dc"
done
for ((run = 0; run < long_runs; ++run)); do
    seconds "$calculator" --no-state -k - <"$work/keys.$commands" >>"$work/long_rpncalc"
    rm -f "$work/tape"
    seconds "$calculator" --no-state -k - --tape "$work/tape" <"$work/keys.$commands" \
        >>"$work/long_tape"
    seconds dc "$work/dc.$commands" >>"$work/long_dc"
done
# GNU time is a forked copy of itself until the exec, and the kernel keeps that copy's peak:
# the figures are the programs' own only above this one.
launcher_kb=$(peak_kb true)
for size in "${memory_sizes[@]}"; do
    [[ -f $work/keys.$size ]] || write_texts "$size"
    echo "$size $(peak_kb "$calculator" --no-state -k - <"$work/keys.$size")" \
        "$(peak_kb dc "$work/dc.$size")" >>"$work/peaks"
    rm -f "$work/tape"
    tape_peak_kb=$(peak_kb "$calculator" --no-state -k - --tape "$work/tape" <"$work/keys.$size")
    tape_size=$size
    rm -f "$work/keys.$size" "$work/dc.$size" "$work/tape"
done
head -c $((word_megabytes * 1000000)) /dev/zero | tr '\0' s >"$work/word"
one_word_kb=$(peak_kb "$calculator" --no-state -k - <"$work/word")
head -c $((word_megabytes * 1000000)) < <(yes s) >"$work/word"
short_words_kb=$(peak_kb "$calculator" --no-state -k - <"$work/word")
rm -f "$work/word"

awk -v n="$commands" -v lr="$(median <"$work/long_rpncalc")" -v ld="$(median <"$work/long_dc")" \
    -v sr="$(median <"$work/short_rpncalc")" -v sd="$(median <"$work/short_dc")" \
    -v runs="$short_runs short and $long_runs long" -v launcher="$launcher_kb" \
    -v lt="$(median <"$work/long_tape")" -v tape_kb="$tape_peak_kb" -v tape_size="$tape_size" \
    -v megabytes="$word_megabytes" -v one_word="$one_word_kb" -v short_words="$short_words_kb" '
function verdict(met) { return met ? "met" : "NOT MET" }
function row(label, ours, theirs, ratio, goal, met) {
    line = sprintf("  %-26s %-20s %-20s %-18s %-20s %s", label, ours, theirs, ratio, goal, met)
    sub(/ +$/, "", line)
    print line
}
{ size[NR] = $1; ours[NR] = $2; theirs[NR] = $3 }
END {
    printf "Medians of %s runs; peak memory of one run of each at each size\n", runs
    row("", "rpncalc", "dc", "rpncalc / dc", "goal", "")
    row("start to exit", sprintf("%.3f ms", sr * 1000), sprintf("%.3f ms", sd * 1000),
        sprintf("%.2f x dc\047s time", sr / sd), "<= dc\047s time", verdict(sr <= sd))
    row(n " commands", sprintf("%.3f s (%.0f k/s)", lr, n / lr / 1000),
        sprintf("%.3f s (%.0f k/s)", ld, n / ld / 1000), sprintf("%.2f x dc\047s rate", ld / lr),
        ">= 5 x dc\047s rate", verdict(ld / lr >= 5))
    row(n " commands, --tape", sprintf("%.3f s (%.0f k/s)", lt, n / lt / 1000),
        sprintf("%.3f s (%.0f k/s)", ld, n / ld / 1000), sprintf("%.2f x dc\047s rate", ld / lt),
        ">= 3 x dc\047s rate", verdict(ld / lt >= 3))
    for (i = 1; i <= NR; ++i) {
        row("peak memory, " size[i], ours[i] " kB", theirs[i] " kB",
            sprintf("%.2f x", ours[i] / theirs[i]), "", "")
    }
    row("peak memory, --tape, " tape_size, tape_kb " kB", "", "", "", "")
    if (NR > 1) {
        row("peak at " size[NR] " / at " size[1], sprintf("%.2f x", ours[NR] / ours[1]),
            sprintf("%.2f x", theirs[NR] / theirs[1]), "", "<= 1.5 x",
            verdict(ours[NR] <= 1.5 * ours[1]))
        row("peak with --tape at " size[NR] " / at " size[1], sprintf("%.2f x", tape_kb / ours[1]),
            "", "", "<= 1.5 x", verdict(tape_kb <= 1.5 * ours[1]))
    }
    row("peak, one word of " megabytes " MB", one_word " kB", "", "", "<= 2048 kB",
        verdict(one_word <= 2048))
    row("peak, " megabytes " MB of words", short_words " kB", "", "", "<= 2048 kB",
        verdict(short_words <= 2048))
    masked = launcher >= ours[1] || launcher >= theirs[1]
    printf "    peak of GNU time\047s forked copy before the exec: %d kB, %s\n", launcher,
        masked ? "NOT below every figure, which may be the copy\047s" : "below every figure"
}' "$work/peaks"
