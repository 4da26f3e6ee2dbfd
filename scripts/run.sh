#!/bin/sh
# Installs what is needed, builds the program (only it and the libraries it links), and starts it
# with the example panel (or with the arguments given, e.g. another panel file).
set -e
cd "$(dirname "$0")/.."
./scripts/build.sh zarvo_program
if [ "$#" -eq 0 ]; then
    exec build/Zarvo/Zarvo "$(pwd)/Resources/Panels/Synth Controls.panel"
fi
exec build/Zarvo/Zarvo "$@"
