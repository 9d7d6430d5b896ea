#!/usr/bin/env bash
# Installs what is missing, builds the release build and starts the game from its own folder
# (build/release/game), passing the arguments on ("/SkipMovies", "/ScreenBitDepth 16", ...).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/lib.sh

ensure_packages "${CAROMBLE_PACKAGES[@]}"

BUILD=build/release
caromble_build_options
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release -DCAROMBLE_TESTS=OFF -DCAROMBLE_BENCH=OFF \
    "${CAROMBLE_CMAKE_OPTIONS[@]}" >/dev/null
cmake --build "$BUILD" -j "$(build_jobs)" --target caromble
exec "$BUILD/game/caromble" "$@"
