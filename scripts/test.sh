#!/usr/bin/env bash
# Installs what is missing, builds the debug build with AddressSanitizer and UndefinedBehaviorSanitizer, runs every
# test, and runs each fuzz target briefly when clang is present. With clang, one build serves both: the libraries
# carry libFuzzer's coverage hooks, so the fuzz targets are linked in the same folder as the tests. The benchmarks
# are compiled there but not linked.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib.sh

ensure_packages "${CAROMBLE_PACKAGES[@]}"

# What the work tree holds before the run: a test writes only into its own temporary folder, so anything new
# after the tests is an error (build/ is ignored).
tree_state() { git status --porcelain --untracked-files=all 2>/dev/null | LC_ALL=C sort; }
before=$(tree_state)

# The build takes about 6 GB and each display test copies the game (about 150 MB) into TMPDIR: on a full disk
# they fail in ways that look like faults of the game, so a short disk is said first.
for place in . "${TMPDIR:-/tmp}"; do
    free_mb=$(df -Pm "$place" 2>/dev/null | awk 'NR == 2 { print $4 }')
    if [ -n "$free_mb" ] && [ "$free_mb" -lt 4096 ]; then
        echo "warning: only $free_mb MB free in $(cd "$place" && pwd); the build and the tests need about 6 GB" >&2
    fi
done

BUILD=build/debug
caromble_build_options
# Line tables are all the sanitizers' reports need; full debugging information makes every compile and link of
# this build about a fifth slower. -O1 keeps every check of the sanitizers: the tests and the games of the display
# tests run two to three times faster for it, and the build, with less instrumented code to emit, no slower.
options=(-DCMAKE_BUILD_TYPE=Debug -DCAROMBLE_SANITIZE=ON -DCAROMBLE_POOL_MALLOC=ON -DCAROMBLE_TEST_SHARDS=ON
    -DCAROMBLE_BENCH_LINK=OFF "-DCMAKE_C_FLAGS_DEBUG=-g1 -O1" "-DCMAKE_CXX_FLAGS_DEBUG=-g1 -O1")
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
status=0
# A test that fails is run once more before it counts as failed: the display tests drive a real game on a virtual
# display and sample timed animations, which a machine busy with other work can now and then miss. A fault that is
# really there fails both runs; the log shows every first failure all the same.
ctest --test-dir "$BUILD" --output-on-failure -j "$(build_jobs)" --repeat until-pass:2 || status=$?

if ((fuzz)); then
    # In CI each target gets a short run: the point there is that every target builds, starts and survives its
    # seeds; long runs belong to scripts/fuzz.sh on its own.
    seconds=5
    if [ -n "${CI:-}" ]; then seconds=2; fi
    CAROMBLE_FUZZ_BUILD="$BUILD" scripts/fuzz.sh "${CAROMBLE_FUZZ_SECONDS:-$seconds}" || status=$?
fi

left=$(LC_ALL=C comm -13 <(printf '%s\n' "$before") <(tree_state))
if [ -n "$left" ]; then
    echo "The tests left files in the work tree (a test writes only into its own temporary folder):"
    printf '%s\n' "$left"
    status=1
fi
exit $status
