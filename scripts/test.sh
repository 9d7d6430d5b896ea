#!/usr/bin/env bash
# Installs what is missing, builds the debug build with AddressSanitizer and UndefinedBehaviorSanitizer, runs every
# test, and runs each fuzz target briefly when clang is present. With clang, one build serves both: the libraries
# carry libFuzzer's coverage hooks, so the fuzz targets are linked in the same folder as the tests. The benchmarks
# are compiled there but not linked.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib.sh

ensure_packages "${CAROMBLE_PACKAGES[@]}"

BUILD=build/debug
caromble_build_options
options=(-DCMAKE_BUILD_TYPE=Debug -DCAROMBLE_SANITIZE=ON -DCAROMBLE_POOL_MALLOC=ON -DCAROMBLE_TEST_SHARDS=ON
    -DCAROMBLE_BENCH_LINK=OFF)
fuzz=0
if command -v clang++ >/dev/null 2>&1; then
    ensure_packages clang libclang-rt-dev lld
    fuzz=1
    cc=clang cxx=clang++
    options+=(-DCAROMBLE_FUZZ=ON)
else
    cc=gcc cxx=g++
    options+=(-DCAROMBLE_FUZZ=OFF)
fi
options+=(-DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx")
# A folder configured with another compiler starts afresh: CMake would otherwise drop the other options with it.
cached=$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' "$BUILD/CMakeCache.txt" 2>/dev/null || true)
if [ -n "$cached" ] && [ "$(basename "$cached")" != "$cxx" ]; then
    rm -rf "$BUILD/CMakeCache.txt" "$BUILD/CMakeFiles"
fi
cmake -S . -B "$BUILD" -G Ninja "${options[@]}" "${CAROMBLE_CMAKE_OPTIONS[@]}" >/dev/null
cmake --build "$BUILD" -j "$(build_jobs)"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
ctest --test-dir "$BUILD" --output-on-failure -j "$(build_jobs)"

if ((fuzz)); then
    CAROMBLE_FUZZ_BUILD="$BUILD" scripts/fuzz.sh "${CAROMBLE_FUZZ_SECONDS:-5}"
fi
