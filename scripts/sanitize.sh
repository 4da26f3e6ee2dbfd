#!/bin/sh
# Builds the tests with ThreadSanitizer into build/tsan and runs the threaded stress tests there,
# then with AddressSanitizer into build/asan and runs the Lua binding tests (bad script input).
set -e
cd "$(dirname "$0")/.."
cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=Release -DZARVO_SANITIZE=thread -DZARVO_BUILD_BENCHMARKS=OFF
# Sanitizer compiles take several GB each: keep the job count moderate.
JOBS=$(nproc); [ "$JOBS" -gt 4 ] && JOBS=4
cmake --build build/tsan --parallel "$JOBS" --target zarvo_tests zarvo_usb_tests
for tests in build/tsan/Tests/zarvo_tests build/tsan/Tests/Lua/Usb/zarvo_usb_tests; do
    TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" xvfb-run -a "$tests" --gtest_filter='*Stress*'
done

cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Release -DZARVO_SANITIZE=address -DZARVO_BUILD_BENCHMARKS=OFF
cmake --build build/asan --parallel "$JOBS" --target zarvo_tests
ASAN_OPTIONS="detect_leaks=0 halt_on_error=1" \
UBSAN_OPTIONS="halt_on_error=1 print_stacktrace=1 suppressions=$(pwd)/scripts/ubsan-suppressions.txt" \
    xvfb-run -a build/asan/Tests/zarvo_tests \
    --gtest_filter='ZarvoLuaBindings*:ZarvoLuaConverters*:ZarvoLuaDataBindings*:ZarvoLuaFileBindings*:ZarvoLuaGlobalFunctions*:ZarvoLuaTreeBindings*'
