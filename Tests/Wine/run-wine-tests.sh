#!/bin/sh
# Runs the Windows tests under Wine (see WineTests.cmake).
#   run-wine-tests.sh prefix TEMPLATE
#       makes the template Wine prefix unless it exists
#   run-wine-tests.sh shard TEMPLATE PROGRAM EXCLUSIONS INDEX COUNT
#       runs shard INDEX of COUNT of PROGRAM's tests, less the exclusions, in a copy of the template
# Wine's background processes keep pipes open, so its output goes through a file and every run
# ends its own Wine server.
set -e
WINE64=$(command -v wine64 || echo /usr/lib/wine/wine64)
export WINEDEBUG=-all

case "$1" in
    prefix)
        [ -f "$2/system.reg" ] && exit 0
        rm -rf "$2.tmp"
        WINEPREFIX="$2.tmp" timeout 100 wineboot -i >/dev/null 2>&1
        WINEPREFIX="$2.tmp" wineserver -w
        mv "$2.tmp" "$2"
        ;;
    shard)
        template=$2 program=$3 exclusions=$4 index=$5 count=$6
        work=$(mktemp -d)
        trap 'WINEPREFIX="$work/prefix" wineserver -k 2>/dev/null || true; rm -rf "$work"' EXIT
        cp -a "$template" "$work/prefix"
        filter=$(sed -e 's/#.*//' -e 's/[[:space:]]//g' "$exclusions" | grep -v '^$' | paste -sd: -)
        status=0
        WINEPREFIX="$work/prefix" GTEST_TOTAL_SHARDS=$count GTEST_SHARD_INDEX=$index \
            timeout 540 "$WINE64" "$program" --gtest_filter="-$filter" >"$work/output" 2>&1 </dev/null || status=$?
        tr -d '\r' <"$work/output"
        exit $status
        ;;
esac
