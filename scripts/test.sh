#!/bin/sh
# Installs what is needed, builds, and runs every test (under a virtual display), the Windows
# build's under Wine.
set -e
cd "$(dirname "$0")/.."
./scripts/check-includes.sh
./scripts/build.sh
cd build
xvfb-run -a -s "-screen 0 1280x1024x24" ctest --output-on-failure --parallel "$(nproc)" --timeout 300
cd ..
./scripts/test-windows.sh
./scripts/sanitize.sh
./scripts/fuzz.sh
