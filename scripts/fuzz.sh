#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a fixed time:
#   scripts/fuzz.sh [SECONDS_PER_TARGET]      (default 15)
# Each target starts from its seeds in tests/fuzz/corpus/ and keeps what it finds in
# build-fuzz/corpus/; a crash leaves its input in build-fuzz/artifacts/ and fails the run.
set -euo pipefail

cd "$(dirname "$0")/.."
seconds="${1:-15}"

if ! command -v clang++ >/dev/null; then
    export DEBIAN_FRONTEND=noninteractive
    as_root=(); [ "$(id -u)" -ne 0 ] && as_root=(sudo)
    "${as_root[@]}" apt-get install -y -qq --no-install-recommends clang libclang-rt-dev
fi

CC=clang CXX=clang++ scripts/build.sh build-fuzz -DTESSALINE_FUZZ=ON >/dev/null

mkdir -p build-fuzz/artifacts
failed=0

for target in oscdatagram sessionpackets settingsfile porttext; do
    corpus="build-fuzz/corpus/$target"
    mkdir -p "$corpus"
    log="build-fuzz/fuzz-$target.log"

    if build-fuzz/tests/fuzz/fuzz_$target "$corpus" "tests/fuzz/corpus/$target" \
           -max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 \
           -artifact_prefix="build-fuzz/artifacts/$target-" -print_final_stats=1 >"$log" 2>&1; then
        result="no crash"
    else
        result="CRASH (see $log)"
        failed=1
    fi

    execs=$(grep -m1 'stat::number_of_executed_units' "$log" | awk '{print $2}')
    echo "fuzz_$target: ${execs:-?} executions in ${seconds} s, $result"
done

exit $failed
