#!/bin/bash
# Prints one parameter record per method from paramWrapper.template.
# Input lines: result|method|parameters|arguments
set -euo pipefail
template="$(dirname "$0")/../Templates/paramWrapper.template"
while IFS='|' read -r result method parameters arguments; do
    [ -n "$method" ] || continue
    members="$(echo "$parameters" | sed 's/, */; /g');"
    sed -e "s|@METHOD@|${method}|g" -e "s|@MEMBERS@|${members}|g" "$template"
    echo
done < "${1:-/dev/stdin}"
