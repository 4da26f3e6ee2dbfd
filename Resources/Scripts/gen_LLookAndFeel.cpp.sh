#!/bin/bash
# Prints the Lua-side definitions that call the framework's V2 look.
# Input lines: result|method|parameters|arguments
set -euo pipefail
while IFS='|' read -r result method parameters arguments; do
    [ -n "$method" ] || continue
    echo "${result} LLookAndFeel::${method}Default (${parameters})"
    echo "{"
    echo "    return LookAndFeel_V2::${method} (${arguments});"
    echo "}"
    echo
done < "${1:-/dev/stdin}"
