#!/usr/bin/env bash
# Installs what is missing, builds the debug build with AddressSanitizer and UndefinedBehaviorSanitizer,
# runs every test, and runs each fuzz target briefly when clang is present.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib.sh

ensure_packages "${CAROMBLE_PACKAGES[@]}"

BUILD=build/debug
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCAROMBLE_SANITIZE=ON -DCAROMBLE_POOL_MALLOC=ON >/dev/null
cmake --build "$BUILD" -j "$(build_jobs)"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
ctest --test-dir "$BUILD" --output-on-failure -j "$(build_jobs)"

if command -v clang++ >/dev/null 2>&1; then
    scripts/fuzz.sh "${CAROMBLE_FUZZ_SECONDS:-5}"
fi
