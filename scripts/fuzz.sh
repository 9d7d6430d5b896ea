#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for the given number of seconds.
# Usage: scripts/fuzz.sh SECONDS
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib.sh

SECONDS_EACH=${1:-60}
ensure_packages "${CAROMBLE_PACKAGES[@]}" clang libclang-rt-dev
if ! ls fuzz/*.cpp >/dev/null 2>&1; then
    echo "No fuzz targets."
    exit 0
fi

BUILD=build/fuzz
CC=clang CXX=clang++ cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCAROMBLE_FUZZ=ON \
    -DCAROMBLE_POOL_MALLOC=ON -DCAROMBLE_TESTS=OFF -DCAROMBLE_BENCH=OFF >/dev/null
cmake --build "$BUILD" -j "$(build_jobs)"

status=0
for source in fuzz/*.cpp; do
    name=$(basename "$source" .cpp)
    corpus="build/fuzz-corpus/$name"
    mkdir -p "$corpus"
    seeds=()
    if [ -d "fuzz/seeds/$name" ]; then seeds=("fuzz/seeds/$name"); fi
    echo "Fuzzing $name for ${SECONDS_EACH}s"
    if ! "$BUILD/fuzz_$name" -max_total_time="$SECONDS_EACH" -print_final_stats=0 \
        -artifact_prefix="build/fuzz-corpus/$name-" "$corpus" "${seeds[@]}" >"build/fuzz-corpus/$name.log" 2>&1; then
        echo "fuzz target $name failed:"
        tail -n 60 "build/fuzz-corpus/$name.log"
        status=1
    fi
done
exit $status
