#!/bin/bash
# Prints the commented-out method stubs of the Lua look-and-feel template.
# Input lines: result|method|parameters|arguments
set -euo pipefail
while IFS='|' read -r result method parameters arguments; do
    [ -n "$method" ] || continue
    echo "	-- self:setMethod(\"${method}\", function(${arguments//\*/})"
    echo "	-- end)"
done < "${1:-/dev/stdin}"
