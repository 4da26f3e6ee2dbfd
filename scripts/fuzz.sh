#!/bin/sh
# Builds the libFuzzer targets of Fuzz/ in build/asan (clang, AddressSanitizer,
# UndefinedBehaviorSanitizer: scripts/configure-asan.sh) and runs them side by side, each for a
# bounded number of inputs; fails on any crash or report. Each target first replays its seed
# corpus, Fuzz/Corpus/<target> (inputs that once crashed or hung it), then mutates; what it finds
# on the way goes to a working corpus in the build folder, which every run starts afresh.
set -e
cd "$(dirname "$0")/.."
JOB_MEMORY_KB=2500000
. scripts/jobs.sh

RUNS=${ZARVO_FUZZ_RUNS:-100000}
MAX_SECONDS=${ZARVO_FUZZ_SECONDS:-30}

./scripts/configure-asan.sh
cmake --build build/asan --parallel "$JOBS" --target zarvo_fuzz_targets
FUZZ=build/asan/Fuzz

mkdir -p $FUZZ/artifacts $FUZZ/logs
for target in $FUZZ/targets/*; do
    [ -x "$target" ] || continue
    name=$(basename "$target")
    dictionary=""
    [ -f "Fuzz/Targets/$name.dict" ] && dictionary="-dict=Fuzz/Targets/$name.dict"
    corpus=$FUZZ/corpus/$name
    rm -rf "$corpus"
    mkdir -p "$corpus"
    seeds=""
    [ -d "Fuzz/Corpus/$name" ] && seeds="Fuzz/Corpus/$name"
    echo "Fuzzing $name: at most $RUNS inputs or $MAX_SECONDS s"
    (
        if ASAN_OPTIONS=abort_on_error=0:detect_leaks=1 UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1:suppressions=$(pwd)/scripts/ubsan-suppressions.txt \
            "$target" -runs="$RUNS" -max_total_time="$MAX_SECONDS" -timeout=20 -seed=1 -print_final_stats=1 \
                -artifact_prefix="$FUZZ/artifacts/$name-" $dictionary "$corpus" $seeds >"$FUZZ/logs/$name.log" 2>&1; then
            echo passed >"$FUZZ/logs/$name.result"
        else
            echo failed >"$FUZZ/logs/$name.result"
        fi
    ) &
done
wait

failed=""
for result in $FUZZ/logs/*.result; do
    name=$(basename "$result" .result)
    if [ "$(cat "$result")" = passed ]; then
        grep -E '^(Done|stat::number_of_executed_units)' "$FUZZ/logs/$name.log" | sed "s/^/$name: /"
    else
        cat "$FUZZ/logs/$name.log"
        failed="$failed $name"
    fi
done
rm -f $FUZZ/logs/*.result

if [ -n "$failed" ]; then
    echo "Fuzz targets failed:$failed (inputs in $FUZZ/artifacts, output in $FUZZ/logs)"
    exit 1
fi
