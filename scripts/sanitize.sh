#!/bin/sh
# Builds the tests with ThreadSanitizer into build/tsan and runs the threaded stress tests there.
set -e
cd "$(dirname "$0")/.."
cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=Release -DZARVO_SANITIZE=thread -DZARVO_BUILD_BENCHMARKS=OFF
# ThreadSanitizer compiles take several GB each: keep the job count moderate.
JOBS=$(nproc); [ "$JOBS" -gt 6 ] && JOBS=6
cmake --build build/tsan --parallel "$JOBS" --target zarvo_tests zarvo_usb_tests
for tests in build/tsan/Tests/zarvo_tests build/tsan/Tests/Lua/Usb/zarvo_usb_tests; do
    TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" xvfb-run -a "$tests" --gtest_filter='*Stress*'
done
