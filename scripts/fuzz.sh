#!/bin/sh
# Builds the libFuzzer targets of Fuzz/ with clang (AddressSanitizer, UndefinedBehaviorSanitizer)
# into build/fuzz and runs them side by side, each for a bounded number of inputs; fails on any
# crash or report.
set -e
cd "$(dirname "$0")/.."

RUNS=${ZARVO_FUZZ_RUNS:-100000}
MAX_SECONDS=${ZARVO_FUZZ_SECONDS:-30}

CC=clang CXX=clang++ cmake -S Fuzz -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo
cmake --build build/fuzz --parallel "$(nproc)"

mkdir -p build/fuzz/artifacts build/fuzz/logs
for target in build/fuzz/targets/*; do
    [ -x "$target" ] || continue
    name=$(basename "$target")
    dictionary=""
    [ -f "Fuzz/Targets/$name.dict" ] && dictionary="-dict=Fuzz/Targets/$name.dict"
    echo "Fuzzing $name: at most $RUNS inputs or $MAX_SECONDS s"
    (
        if ASAN_OPTIONS=abort_on_error=0:detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
            "$target" -runs="$RUNS" -max_total_time="$MAX_SECONDS" -timeout=20 -seed=1 -print_final_stats=1 \
                -artifact_prefix="build/fuzz/artifacts/$name-" $dictionary >"build/fuzz/logs/$name.log" 2>&1; then
            echo passed >"build/fuzz/logs/$name.result"
        else
            echo failed >"build/fuzz/logs/$name.result"
        fi
    ) &
done
wait

failed=""
for result in build/fuzz/logs/*.result; do
    name=$(basename "$result" .result)
    if [ "$(cat "$result")" = passed ]; then
        grep -E '^(Done|stat::number_of_executed_units)' "build/fuzz/logs/$name.log" | sed "s/^/$name: /"
    else
        cat "build/fuzz/logs/$name.log"
        failed="$failed $name"
    fi
done
rm -f build/fuzz/logs/*.result

if [ -n "$failed" ]; then
    echo "Fuzz targets failed:$failed (inputs in build/fuzz/artifacts, output in build/fuzz/logs)"
    exit 1
fi
