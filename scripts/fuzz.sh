#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each of them:
#   scripts/fuzz.sh [SECONDS_PER_TARGET]   (default 15) keeps what it finds in build-fuzz/corpus/
#   scripts/fuzz.sh smoke                  a fixed, repeatable run from the seeds alone (CI)
#   scripts/fuzz.sh long [SECONDS]         ten million executions per target, each stopped
#                                          after SECONDS (default 3600) if it is slower
# Target names after these arguments run only those targets, e.g. one long run per core:
# `scripts/fuzz.sh long 3600 tooloutput` in one terminal, `... settingsfile` in another,
# started once the first has built.
# Each target starts from its seeds in tests/fuzz/corpus/; a crash leaves its input in
# build-fuzz/artifacts/ and fails the run.
# TESSALINE_FUZZ_BUILD names another build folder configured with TESSALINE_FUZZ (the test
# command's sanitizer build, which holds the suite too) to build the targets in.
set -euo pipefail

cd "$(dirname "$0")/.."
mode="${1:-15}"
shift || true
seconds=3600
if [ "$mode" = long ] && [[ "${1:-}" =~ ^[0-9]+$ ]]; then
    seconds="$1"
    shift
fi
targets=("$@")
[ ${#targets[@]} -gt 0 ] || targets=(oscdatagram sessionpackets settingsfile settingsshape porttext tooloutput handofftext)

scripts/install-deps.sh fuzz

fuzz_build="${TESSALINE_FUZZ_BUILD:-build-fuzz}"
if [ -n "${TESSALINE_FUZZ_BUILD:-}" ]; then
    TESSALINE_BUILD_ARGUMENTS="--target $(printf 'fuzz_%s ' "${targets[@]}")" \
        CC=clang CXX=clang++ scripts/build.sh "$fuzz_build" -DTESSALINE_FUZZ=ON >/dev/null
else
    CC=clang CXX=clang++ scripts/build.sh "$fuzz_build" -DTESSALINE_FUZZ=ON -DTESSALINE_BUILD_TESTS=OFF >/dev/null
fi

mkdir -p build-fuzz/artifacts
failed=0

# Runs for the smoke: the same inputs every time (fixed seed, fixed count, no kept corpus).
declare -A smoke_runs=([oscdatagram]=150000 [sessionpackets]=400000 [settingsfile]=100000 [settingsshape]=3000
                      [porttext]=400000 [tooloutput]=200000 [handofftext]=300000)

for target in "${targets[@]}"; do
    log="build-fuzz/fuzz-$target.log"

    if [ "$mode" = smoke ]; then
        corpus=$(mktemp -d)
        limits=(-seed=1 -runs="${smoke_runs[$target]}")
    elif [ "$mode" = long ]; then
        corpus="build-fuzz/corpus/$target"
        mkdir -p "$corpus"
        limits=(-runs=10000000 -max_total_time="$seconds")
    else
        corpus="build-fuzz/corpus/$target"
        mkdir -p "$corpus"
        limits=(-max_total_time="$mode")
    fi

    start=$(date +%s)
    if "$fuzz_build/tests/fuzz/fuzz_$target" "$corpus" "tests/fuzz/corpus/$target" "${limits[@]}" \
           -timeout=10 -rss_limit_mb=4096 \
           -artifact_prefix="build-fuzz/artifacts/$target-" -print_final_stats=1 >"$log" 2>&1; then
        result="no crash"
    else
        result="CRASH (see $log)"
        failed=1
    fi

    [ "$mode" = smoke ] && rm -rf "$corpus"
    execs=$(grep -m1 'stat::number_of_executed_units' "$log" | awk '{print $2}')
    echo "fuzz_$target: ${execs:-?} executions in $(( $(date +%s) - start )) s, $result"
done

exit $failed
