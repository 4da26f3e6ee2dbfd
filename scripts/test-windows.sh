#!/bin/sh
# Builds the 64-bit Windows tree (scripts/build-windows.sh) and runs its tests under Wine: each
# test program in shards, every shard in a Wine prefix and on a virtual display of its own
# (Tests/Wine). Exits non-zero when the build or any test fails.
set -e
cd "$(dirname "$0")/.."
./scripts/build-windows.sh
cd build-win
ctest --output-on-failure --parallel "$(nproc)" --timeout 600
