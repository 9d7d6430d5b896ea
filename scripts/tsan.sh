#!/usr/bin/env bash
# Builds the sound tests with ThreadSanitizer and runs those that share state between threads: the music stream
# refilled from its timer thread while another thread mixes, the SDL audio device's callback thread, and the worker
# thread with the packed images whose JPEG it decodes in part, the web thread that runs libcurl for the game's
# transfers while the game polls them, and the sliced jobs that read a catalog reply and check a download a share
# per poll while the game's thread waits.
# Kept out of scripts/test.sh because the separate build takes several minutes on two cores.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib.sh

ensure_packages "${CAROMBLE_PACKAGES[@]}"

BUILD=build/tsan
# The same compiler and shared options (ccache, lld) as the other scripts' builds.
caromble_build_options
if command -v clang++ >/dev/null 2>&1; then
    ensure_packages clang libclang-rt-dev lld
    cc=clang cxx=clang++
else
    cc=gcc cxx=g++
fi
# A folder configured with another compiler starts afresh: CMake would otherwise drop the other options with it.
cached=$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' "$BUILD/CMakeCache.txt" 2>/dev/null || true)
if [ -n "$cached" ] && [ "$(basename "$cached")" != "$cxx" ]; then
    rm -rf "$BUILD/CMakeCache.txt" "$BUILD/CMakeFiles"
fi
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCAROMBLE_TSAN=ON -DCAROMBLE_BENCH=OFF \
    -DCMAKE_C_COMPILER="$cc" -DCMAKE_CXX_COMPILER="$cxx" "${CAROMBLE_CMAKE_OPTIONS[@]}" >/dev/null
cmake --build "$BUILD" -j "$(build_jobs)" --target test_engine_app test_engine_platform_sdl \
    test_engine_platform test_engine_frames test_game_online

export TSAN_OPTIONS=${TSAN_OPTIONS:-halt_on_error=1:second_deadlock_stack=1}
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
"$BUILD/test_engine_app" --gtest_filter='MusicStreamTest.*:MusicMixerTest.*'
"$BUILD/test_engine_platform_sdl" --gtest_filter='AudioOutputTest.*'
"$BUILD/test_engine_platform" --gtest_filter='WorkerThreadTest.*:SlicedJobTest.*'
"$BUILD/test_engine_frames" --gtest_filter='PackedImage.*:JPEGHalvesTest.*'
(cd "$BUILD" && ./test_game_online --gtest_filter='WebTransferTest.*:CatalogScreenTest.*:CatalogTest.*')
