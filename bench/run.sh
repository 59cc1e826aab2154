#!/usr/bin/env bash
# Builds the calculator and the benchmarks in Release and runs them all: the calculator and
# the floor program on pseudo-terminals (pty_bench), then the command cycle on the scripted
# device (cycle_bench). Ends with the figures, their ratios to the floor and their targets;
# after them the calculator without a screen (shell_bench), and its input: the key decoder in
# bytes per second (input_bench) and a large paste on a pseudo-terminal (paste_bench).
# The floor is also built to load the shared C++ runtime, and reported as a reference without
# a target. Extra CMake options come from CMAKE_OPTIONS, e.g. -DRPNCALC_STATIC_RUNTIME=OFF.
#
#   bench/run.sh                 build in build-bench/, 20 runs of each program
#   RUNS=40 BUILD_DIR=/tmp/b bench/run.sh
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD_DIR:-$root/build-bench}
runs=${RUNS:-20}

"$root/.ci/packages.sh" bench
# shellcheck disable=SC2086 # CMAKE_OPTIONS is a list of options
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DRPNCALC_BENCHMARKS=ON \
    -DBUILD_TESTING=OFF ${CMAKE_OPTIONS:-} >/dev/null
cmake --build "$build" -j "$(nproc)" \
    --target rpncalc rpncalc_floor rpncalc_floor_cxx pty_bench cycle_bench input_bench >/dev/null

echo "== pty_bench"
pty_report=$("$build/bench/pty_bench" --runs "$runs" "$build/rpncalc" \
    "$build/bench/rpncalc_floor" "$build/bench/rpncalc_floor_cxx")
echo "$pty_report"

echo
echo "== cycle_bench"
cycle_report=$("$build/bench/cycle_bench" --benchmark_repetitions=5 \
    --benchmark_report_aggregates_only=true 2>&1)
echo "$cycle_report"
commands_per_second=$(grep '^command_cycle_median' <<<"$cycle_report" |
    grep -o 'commands=[^ ]*' | cut -d= -f2)

echo
echo "== Summary"
grep -E '^Medians of|^  (first full screen|peak RSS|per-key latency|Esc to exit|bytes per key)|^    (state file|keys answered)' \
    <<<"$pty_report"
printf '  %-30s%s (no target)\n' "command cycle (commands/s)" "${commands_per_second:-?}"

echo
echo "== tape_latency"
"$root/bench/tape_latency.sh" "$build/rpncalc" "$build/bench/pty_bench" "$build/bench/rpncalc_floor"

echo
echo "== shell_bench"
"$root/bench/shell_bench.sh" "$build/rpncalc"

echo
echo "== input_bench"
"$build/bench/input_bench" --benchmark_repetitions=5 --benchmark_report_aggregates_only=true 2>&1 |
    grep -E '_median|^Benchmark'

echo
echo "== paste_bench"
"$root/bench/paste_bench.py" "$build/rpncalc"

echo
echo "== typed_bench"
"$root/bench/typed_bench.py" "$build/rpncalc"
