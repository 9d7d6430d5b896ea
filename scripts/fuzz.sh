#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for the given number of seconds, as many at a time as
# there are processors.
# Usage: scripts/fuzz.sh SECONDS
# CAROMBLE_FUZZ_BUILD may name a build folder that already holds the fuzz targets (scripts/test.sh passes its
# own); otherwise the optimised fuzzing build under build/fuzz is brought up to date first.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib.sh

SECONDS_EACH=${1:-60}
if ! ls fuzz/*.cpp >/dev/null 2>&1; then
    echo "No fuzz targets."
    exit 0
fi

BUILD=${CAROMBLE_FUZZ_BUILD:-}
if [ -z "$BUILD" ]; then
    ensure_packages "${CAROMBLE_PACKAGES[@]}" clang libclang-rt-dev
    BUILD=build/fuzz
    caromble_build_options
    CC=clang CXX=clang++ cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCAROMBLE_FUZZ=ON \
        -DCAROMBLE_POOL_MALLOC=ON -DCAROMBLE_TESTS=OFF -DCAROMBLE_BENCH=OFF "${CAROMBLE_CMAKE_OPTIONS[@]}" >/dev/null
    cmake --build "$BUILD" -j "$(build_jobs)"
fi

# A sanitizer's report ends the run and fails it (the builds do not recover from one; the options say so for a
# build made otherwise).
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

# Runs one target on its corpus and seeds; on failure, or on a sanitizer's report in its log, shows the end of it.
fuzz_one() {
    local name=$1
    local corpus="build/fuzz-corpus/$name"
    mkdir -p "$corpus"
    local seeds=()
    if [ -d "fuzz/seeds/$name" ]; then seeds=("fuzz/seeds/$name"); fi
    if ! "$BUILD/fuzz_$name" -max_total_time="$SECONDS_EACH" -print_final_stats=0 \
        -artifact_prefix="build/fuzz-corpus/$name-" "$corpus" "${seeds[@]}" >"build/fuzz-corpus/$name.log" 2>&1; then
        echo "fuzz target $name failed:"
        tail -n 60 "build/fuzz-corpus/$name.log"
        return 1
    fi
    if grep -q -E "runtime error:|ERROR: [A-Za-z]+Sanitizer" "build/fuzz-corpus/$name.log"; then
        echo "fuzz target $name reported a sanitizer error:"
        grep -m 5 -A 20 -E "runtime error:|ERROR: [A-Za-z]+Sanitizer" "build/fuzz-corpus/$name.log"
        return 1
    fi
}

status=0
running=0
slots=$(build_jobs)
for source in fuzz/*.cpp; do
    name=$(basename "$source" .cpp)
    if ((running >= slots)); then
        wait -n || status=1
        running=$((running - 1))
    fi
    echo "Fuzzing $name for ${SECONDS_EACH}s"
    fuzz_one "$name" &
    running=$((running + 1))
done
while ((running > 0)); do
    wait -n || status=1
    running=$((running - 1))
done
exit $status
