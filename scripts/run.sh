#!/bin/sh
# Installs what is needed, builds, and starts the standalone program with the example panel (or
# with the arguments given, e.g. another panel file).
set -e
cd "$(dirname "$0")/.."
./scripts/build.sh
if [ "$#" -eq 0 ]; then
    exec build/Zarvo/Zarvo "$(pwd)/Resources/Panels/Synth Controls.panel"
fi
exec build/Zarvo/Zarvo "$@"
