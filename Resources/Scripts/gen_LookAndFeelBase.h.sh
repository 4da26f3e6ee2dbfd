#!/bin/bash
# Prints the override declarations of LookAndFeelBase.
# Input lines: result|method|parameters|arguments
set -euo pipefail
while IFS='|' read -r result method parameters arguments; do
    [ -n "$method" ] || continue
    echo "    ${result} ${method} (${parameters}) override;"
done < "${1:-/dev/stdin}"
