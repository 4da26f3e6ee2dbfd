#!/bin/bash
# Prints the override definitions of LookAndFeelBase from lf.template.
# Input lines: result|method|parameters|arguments
set -euo pipefail
template="$(dirname "$0")/../Templates/lf.template"
while IFS='|' read -r result method parameters arguments; do
    [ -n "$method" ] || continue
    sed -e "s|@RESULT@|${result}|g" -e "s|@METHOD@|${method}|g" \
        -e "s|@PARAMETERS@|${parameters}|g" -e "s|@ARGUMENTS@|${arguments}|g" "$template"
    echo
done < "${1:-/dev/stdin}"
