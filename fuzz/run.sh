#!/usr/bin/env bash
# Builds the fuzzers with clang and runs each one for a bounded time, starting from its seeds
# in fuzz/corpus/<target>. Exits non-zero when any target crashes or breaks a promise; the
# input that did it is kept in <build dir>/artifacts.
#
#   fuzz/run.sh                 30 seconds per target, build in build-fuzz
#   FUZZ_SECONDS=300 fuzz/run.sh
#   BUILD_DIR=/tmp/f fuzz/run.sh
#   RPNCALC_WERROR=ON fuzz/run.sh   warnings fail the build, as in CI
set -euo pipefail
cd "$(dirname "$0")/.."

build_dir=${BUILD_DIR:-build-fuzz}
seconds=${FUZZ_SECONDS:-30}
targets=(fuzz_keys fuzz_state_file fuzz_key_decoder)

cmake -S . -B "$build_dir" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DRPNCALC_FUZZ=ON -DBUILD_TESTING=OFF -DRPNCALC_WERROR="${RPNCALC_WERROR:-OFF}" >/dev/null
cmake --build "$build_dir" -j "$(nproc)" --target fuzzers

# New corpus entries and the runs' state files go to a scratch folder, in memory where there
# is one: the program saves its state with fsync when a run ends with Esc.
scratch_parent=/tmp
[[ -d /dev/shm && -w /dev/shm ]] && scratch_parent=/dev/shm
scratch=$(mktemp -d "$scratch_parent/rpncalc-fuzz.XXXXXX")
trap 'rm -rf "$scratch"' EXIT
artifacts=$build_dir/artifacts
mkdir -p "$artifacts"

failed=()
for target in "${targets[@]}"; do
    echo "== $target: ${seconds}s"
    mkdir -p "$scratch/$target" "$scratch/tmp"
    if ! TMPDIR=$scratch/tmp "$build_dir/fuzz/$target" -max_total_time="$seconds" -timeout=10 \
        -rss_limit_mb=2048 -print_final_stats=1 -artifact_prefix="$artifacts/$target-" \
        "$scratch/$target" "fuzz/corpus/$target" 2>"$scratch/$target.log"; then
        failed+=("$target")
        cat "$scratch/$target.log"
    else
        grep -E '^(#[0-9]+[[:space:]]+(INITED|DONE)|stat::number_of_executed_units)' "$scratch/$target.log"
    fi
done

echo "fuzzing: $((${#targets[@]} - ${#failed[@]})) passed, ${#failed[@]} failed"
if ((${#failed[@]})); then
    echo "faults found by: ${failed[*]} (their inputs are in $artifacts)"
    exit 1
fi
