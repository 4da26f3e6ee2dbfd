#!/bin/sh
# Runs the Windows tests under Wine (see WineTests.cmake).
#   run-wine-tests.sh prefix TEMPLATE
#       makes the template Wine prefix unless it exists
#   run-wine-tests.sh shard TEMPLATE PROGRAM EXCLUSIONS SEPARATE INDEX COUNT
#       runs shard INDEX of COUNT of PROGRAM's tests, less the exclusions and less the tests that
#       run on their own (the list SEPARATE, "-" for none)
#   run-wine-tests.sh single TEMPLATE PROGRAM TEST
#       runs the one test TEST of PROGRAM
# Each run has a copy of the template and a virtual display of its own with a window manager, and
# takes its tests in an order of its own: no test may depend on what another leaves behind.
# googletest prints the order's seed first; --gtest_random_seed with it repeats the order.
# Wine's background processes keep pipes open, so its output goes through a file and every run
# ends its own Wine server.
set -e
WINE64=$(command -v wine64 || echo /usr/lib/wine/wine64)
export WINEDEBUG=-all

# The test names of a list file (one a line, "#" comments), joined for a googletest filter.
names()
{
    [ "$1" = - ] || sed -e 's/#.*//' -e 's/[[:space:]]//g' "$1" | grep -v '^$' | paste -sd: -
}

case "$1" in
    prefix)
        [ -f "$2/.zarvo-template" ] && exit 0
        rm -rf "$2" "$2.tmp"
        WINEPREFIX="$2.tmp" timeout 100 wineboot -i >/dev/null 2>&1
        # A fault is reported on the output and ends the program, with no dialog waiting for a click.
        WINEPREFIX="$2.tmp" timeout 60 "$WINE64" reg add 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog \
            /t REG_DWORD /d 0 /f >/dev/null 2>&1
        WINEPREFIX="$2.tmp" wineserver -w
        touch "$2.tmp/.zarvo-template"
        mv "$2.tmp" "$2"
        ;;
    shard|single)
        template=$2 program=$3
        if [ "$1" = shard ]; then
            index=$6 count=$7
            filter="-$(names "$4"):$(names "$5")"
        else
            index=0 count=1
            filter=$4
        fi
        work=$(mktemp -d)
        display_pid="" manager_pid=""
        finish()
        {
            WINEPREFIX="$work/prefix" wineserver -k 2>/dev/null || true
            [ -z "$manager_pid" ] || kill "$manager_pid" 2>/dev/null || true
            [ -z "$display_pid" ] || kill "$display_pid" 2>/dev/null || true
            rm -rf "$work"
        }
        trap finish EXIT
        cp -a "$template" "$work/prefix"

        # The display server picks a free display number itself and writes it out.
        Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
        display_pid=$!
        for _ in $(seq 100); do
            [ -s "$work/display" ] && break
            sleep 0.1
        done
        [ -s "$work/display" ] || { echo "Xvfb did not start" >&2; exit 1; }
        export DISPLAY=":$(head -n 1 "$work/display")"
        openbox >/dev/null 2>&1 &
        manager_pid=$!

        status=0
        WINEPREFIX="$work/prefix" GTEST_TOTAL_SHARDS=$count GTEST_SHARD_INDEX=$index \
            timeout 540 "$WINE64" "$program" --gtest_filter="$filter" --gtest_shuffle --gtest_random_seed=0 >"$work/output" 2>&1 </dev/null || status=$?
        tr -d '\r' <"$work/output"
        # A fault after the tests (a plug-in's unload, the program's exit) leaves the exit code
        # alone; Wine's debugger reports it.
        if grep -q -e '^Unhandled exception' -e '^wine: Unhandled' "$work/output"; then
            echo "The program faulted under Wine" >&2
            [ "$status" != 0 ] || status=1
        fi
        # A program that dies under Wine (a stack overflow) may still exit with 0: the shard passed
        # only when googletest's closing line counts every test it started as passed or skipped.
        started=$(grep -c '^\[ RUN      \]' "$work/output" || true)
        passed=$(tr -d '\r' <"$work/output" | sed -n 's/^\[  PASSED  \] \([0-9]*\) tests\{0,1\}\.$/\1/p' | tail -n 1)
        skipped=$(tr -d '\r' <"$work/output" | sed -n 's/^\[  SKIPPED \] \([0-9]*\) tests\{0,1\}, listed below:$/\1/p' | tail -n 1)
        if [ -z "$passed" ] || [ $((passed + ${skipped:-0})) -ne "$started" ]; then
            echo "The tests did not all finish: $started started, ${passed:-no} passed, ${skipped:-0} skipped" >&2
            [ "$status" != 0 ] || status=1
        fi
        exit $status
        ;;
esac
