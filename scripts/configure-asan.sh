#!/bin/sh
# Configures build/asan: the whole tree with clang under AddressSanitizer and
# UndefinedBehaviorSanitizer, with the fuzz targets, whose coverage instrumentation every library
# carries. The Lua binding tests (scripts/sanitize.sh) and the fuzz targets (scripts/fuzz.sh) are
# built there, so the sanitized libraries are compiled once. Extra arguments go to CMake.
set -e
cd "$(dirname "$0")/.."
CC=clang CXX=clang++ cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DZARVO_SANITIZE=address -DZARVO_BUILD_FUZZ=ON -DZARVO_BUILD_BENCHMARKS=OFF "$@"
