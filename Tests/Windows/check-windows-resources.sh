#!/bin/sh
# Reads back the resources of the built Windows deliverables, as Explorer and the shell would
# show them: each carries an icon group and version information with the project's version and
# its own file name; the program also carries its application manifest.
#   check-windows-resources.sh WINDRES VERSION (program|plugin FILE NAME)...
set -e
windres=$1
version=$2
shift 2
commas="$(echo "$version" | sed "s/\./, /g"), 0"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

failed=0
fail()
{
    echo "FAILED: $1"
    failed=$((failed + 1))
}
# has FILE-LABEL TEXT: the read-back resources hold the line TEXT
has()
{
    grep -qF -- "$2" "$work/rc" || fail "$1 lacks: $2"
}

while [ $# -ge 3 ]; do
    kind=$1 file=$2 name=$3
    shift 3
    if ! "$windres" -i "$file" -O rc >"$work/rc" 2>"$work/err"; then
        fail "$file: $(cat "$work/err")"
        continue
    fi
    # Id 1: the icon the program's file types show names it.
    has "$file" "1 14 /* RT_GROUP_ICON */"
    has "$file" "/* RT_ICON */"
    has "$file" "FILEVERSION $commas"
    has "$file" "PRODUCTVERSION $commas"
    has "$file" "VALUE \"FileVersion\", \"$version\""
    has "$file" "VALUE \"ProductVersion\", \"$version\""
    has "$file" "VALUE \"OriginalFilename\", \"$name\""
    if [ "$kind" = program ]; then
        has "$file" "1 24 /* RT_MANIFEST */"
        has "$file" "Microsoft.Windows.Common-Controls\"\" version=\"\"6.0.0.0\"\""
        has "$file" "requestedExecutionLevel level=\"\"asInvoker\"\""
        has "$file" "PerMonitorV2"
    elif grep -qF "/* RT_MANIFEST */" "$work/rc"; then
        fail "$file: a plug-in carries an application manifest, which is the host's to give"
    fi
done
[ $# -eq 0 ] || fail "arguments left over: $*"
exit $((failed > 0))
