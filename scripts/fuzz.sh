#!/bin/sh
# Builds the libFuzzer targets of Fuzz/ with clang (AddressSanitizer, UndefinedBehaviorSanitizer)
# into build/fuzz and runs each for a bounded number of inputs; fails on any crash or report.
set -e
cd "$(dirname "$0")/.."

RUNS=${ZARVO_FUZZ_RUNS:-100000}
MAX_SECONDS=${ZARVO_FUZZ_SECONDS:-30}

CC=clang CXX=clang++ cmake -S Fuzz -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build/fuzz --parallel "$(nproc)"

mkdir -p build/fuzz/artifacts
failed=""
for target in build/fuzz/targets/*; do
    [ -x "$target" ] || continue
    name=$(basename "$target")
    dictionary=""
    [ -f "Fuzz/Targets/$name.dict" ] && dictionary="-dict=Fuzz/Targets/$name.dict"
    echo "Fuzzing $name: at most $RUNS inputs or $MAX_SECONDS s"
    if ! ASAN_OPTIONS=abort_on_error=0:detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
        "$target" -runs="$RUNS" -max_total_time="$MAX_SECONDS" -timeout=20 -seed=1 -print_final_stats=1 \
            -artifact_prefix="build/fuzz/artifacts/$name-" $dictionary; then
        failed="$failed $name"
    fi
done

if [ -n "$failed" ]; then
    echo "Fuzz targets failed:$failed (inputs in build/fuzz/artifacts)"
    exit 1
fi
