#!/bin/bash
# Prints the Lua-side declarations of the look-and-feel class.
# Input lines: result|method|parameters|arguments
set -euo pipefail
echo "class LLookAndFeel final : public LookAndFeelBase"
echo "{"
echo "public:"
while IFS='|' read -r result method parameters arguments; do
    [ -n "$method" ] || continue
    echo "    ${result} ${method}Default (${parameters});"
done < "${1:-/dev/stdin}"
echo "};"
