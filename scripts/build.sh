#!/bin/sh
# Configures and builds ./build (Release, Ninja): the targets given, or everything (the program,
# the plug-ins, the tests, the benchmarks), with as many compiles at once as scripts/jobs.sh allows.
set -e
cd "$(dirname "$0")/.."
./scripts/setup.sh
. scripts/jobs.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=Release
if [ "$#" -eq 0 ]; then
    cmake --build build --parallel "$JOBS"
else
    cmake --build build --parallel "$JOBS" --target "$@"
fi
