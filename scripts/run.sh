#!/bin/sh
# Installs what is needed, builds, and starts the standalone program.
set -e
cd "$(dirname "$0")/.."
./scripts/build.sh
PROGRAM=$(find build -type f -name Zarvo -perm -u+x 2>/dev/null | head -n 1)
if [ -z "$PROGRAM" ]; then
    echo "Everything is built; the standalone program Zarvo is not part of the build yet."
    exit 0
fi
exec "$PROGRAM" "$@"
