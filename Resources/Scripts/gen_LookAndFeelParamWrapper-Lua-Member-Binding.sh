#!/bin/bash
# Prints the luabind member bindings of the parameter records.
# Input lines: method|member
set -euo pipefail
while IFS='|' read -r method member; do
    [ -n "$member" ] || continue
    echo "    .def_readwrite (\"${member}\", &${method}Parameters::${member})"
done < "${1:-/dev/stdin}"
