#!/bin/sh
# Configures and builds the 64-bit Windows tree in ./build-win (MinGW-w64 cross build, Release,
# Ninja); the build-time tools run on this machine.
set -e
cd "$(dirname "$0")/.."
./scripts/setup-windows.sh
cmake -S . -B build-win -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_TOOLCHAIN_FILE=cmake/toolchains/mingw-w64.cmake -DZARVO_BUILD_BENCHMARKS=OFF
. scripts/jobs.sh
cmake --build build-win --parallel "$JOBS"
