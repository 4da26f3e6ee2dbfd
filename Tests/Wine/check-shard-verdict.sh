#!/bin/sh
# Checks the Windows runner's verdict on a shard (run-wine-tests.sh): in place of wine64 a script
# prints what a shard of the test program printed and exits as it did; the runner must pass the
# shard only when googletest's closing line counts every test it started.
set -e
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/bin" "$work/template"
printf '#!/bin/sh\n' >"$work/bin/wineserver"
printf '#!/bin/sh\ncat "$SHARD_OUTPUT"\nexit "$SHARD_STATUS"\n' >"$work/bin/wine64"
chmod +x "$work/bin/wineserver" "$work/bin/wine64"

passed=0 failed=0
# check NAME EXPECTED-VERDICT (0 passes, 1 fails) EXIT-STATUS OUTPUT
check()
{
    printf '%b' "$4" >"$work/output"
    verdict=0
    PATH="$work/bin:$PATH" SHARD_OUTPUT="$work/output" SHARD_STATUS=$3 \
        sh "$here/run-wine-tests.sh" shard "$work/template" zarvo_tests.exe - - 0 1 >/dev/null 2>&1 || verdict=1
    if [ "$verdict" = "$2" ]; then
        passed=$((passed + 1))
    else
        echo "FAILED: $1 (verdict $verdict, expected $2)"
        failed=$((failed + 1))
    fi
}

run='[ RUN      ] A.first\n[       OK ] A.first (1 ms)\n[ RUN      ] A.second\n'
check "every test passed" 0 0 "${run}[       OK ] A.second (1 ms)\n[  PASSED  ] 2 tests.\n"
check "every test passed, Windows line ends" 0 0 "$(printf '%s' "${run}[       OK ] A.second (1 ms)\n[  PASSED  ] 2 tests.\n" | sed 's/\\n/\\r\\n/g')"
check "one passed and one skipped" 0 0 "${run}[  SKIPPED ] A.second (0 ms)\n[  PASSED  ] 1 test.\n[  SKIPPED ] 1 test, listed below:\n[  SKIPPED ] A.second\n"
check "died in the second test with status 0" 1 0 "${run}"
check "fewer passed than started" 1 0 "${run}[  PASSED  ] 1 test.\n"
check "a failure" 1 1 "${run}[  FAILED  ] A.second (1 ms)\n[  PASSED  ] 1 test.\n[  FAILED  ] 1 test, listed below:\n"
check "no test in the shard" 0 0 "[  PASSED  ] 0 tests.\n"

echo "$passed passed, $failed failed"
[ "$failed" = 0 ]
