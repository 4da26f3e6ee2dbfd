#!/bin/sh
# Builds the tests with ThreadSanitizer into build/tsan and runs the threaded stress tests there,
# then with AddressSanitizer into build/asan (scripts/configure-asan.sh) and runs the Lua binding
# tests (bad script input, the walk that calls every registered member with hostile
# arguments, and panel resources that scripts read, whose files may hold XML the framework's
# reader cannot take). Each build compiles only the test files that hold the tests it runs.
set -e
cd "$(dirname "$0")/.."
JOB_MEMORY_KB=2500000
. scripts/jobs.sh

# The test files (relative to Tests/, ";"-separated for CMake) that define a test whose
# "Suite.Name" matches the extended regular expression $1.
test_files()
{
    grep -rlE "^[[:space:]]*(TEST|TEST_F|TEST_P)[[:space:]]*\([[:space:]]*$1" Tests --include='*.cpp' \
        | grep -v '^Tests/Lua/Usb/' | sed 's|^Tests/||' | sort | paste -sd';' -
}

STRESS='([A-Za-z0-9_]*Stress[A-Za-z0-9_]*,|[A-Za-z0-9_]+,[[:space:]]*[A-Za-z0-9_]*Stress)'
cmake -S . -B build/tsan -G Ninja -DCMAKE_BUILD_TYPE=Release -DZARVO_SANITIZE=thread -DZARVO_BUILD_BENCHMARKS=OFF \
    "-DZARVO_TEST_FILES=$(test_files "$STRESS")"
cmake --build build/tsan --parallel "$JOBS" --target zarvo_tests zarvo_usb_tests
for tests in build/tsan/Tests/zarvo_tests build/tsan/Tests/Lua/Usb/zarvo_usb_tests; do
    TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" xvfb-run -a "$tests" --gtest_filter='*Stress*'
done
# A race that this stress test met once in 20 runs: 100 more runs (about 45 s) miss one of that
# rate less than once in 100 sanitizer runs.
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1" xvfb-run -a build/tsan/Tests/zarvo_tests \
    --gtest_filter='ZarvoPanelMidiInput.MethodsDeletedWhileTheInputThreadCallsThemStress' --gtest_repeat=100

BINDINGS='(ZarvoLua(Bindings|Converters|DataBindings|FileBindings|GlobalFunctions|TreeBindings|HostileCalls)[A-Za-z0-9_]*|ZarvoPanelResourceLuaTest),'
./scripts/configure-asan.sh "-DZARVO_TEST_FILES=$(test_files "$BINDINGS")"
cmake --build build/asan --parallel "$JOBS" --target zarvo_tests
ASAN_OPTIONS="detect_leaks=0 halt_on_error=1" \
UBSAN_OPTIONS="halt_on_error=1 print_stacktrace=1 suppressions=$(pwd)/scripts/ubsan-suppressions.txt" \
    xvfb-run -a build/asan/Tests/zarvo_tests \
    --gtest_filter='ZarvoLuaBindings*:ZarvoLuaConverters*:ZarvoLuaDataBindings*:ZarvoLuaFileBindings*:ZarvoLuaGlobalFunctions*:ZarvoLuaTreeBindings*:ZarvoLuaHostileCalls*:ZarvoPanelResourceLuaTest.*'
