#!/bin/sh
# Takes the README's picture: the program with the example panel on a virtual display with a
# window manager, saved as Resources/Images/zarvo-window.png. ZARVO_PROGRAM names another build.
set -e
cd "$(dirname "$0")/.."
PROGRAM=${ZARVO_PROGRAM:-build/Zarvo/Zarvo}
OUTPUT=Resources/Images/zarvo-window.png
DISPLAY_NUMBER=${ZARVO_SCREENSHOT_DISPLAY:-:97}
HOME_FOLDER=$(mktemp -d)
trap 'kill $PROGRAM_PID $WM_PID $SERVER_PID 2>/dev/null; rm -rf "$HOME_FOLDER"' EXIT

Xvfb "$DISPLAY_NUMBER" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
SERVER_PID=$!
export DISPLAY="$DISPLAY_NUMBER" HOME="$HOME_FOLDER"
until xdpyinfo >/dev/null 2>&1; do sleep 0.1; done
openbox >/dev/null 2>&1 &
WM_PID=$!
sleep 1
"$PROGRAM" "$(pwd)/Resources/Panels/Synth Controls.panel" >/dev/null 2>&1 &
PROGRAM_PID=$!
WINDOW=$(xdotool search --sync --onlyvisible --name "^Zarvo - Synth Controls$" | head -n 1)
sleep 1
FRAME=$(xwininfo -tree -id "$WINDOW" | sed -n 's/.*Parent window id: \(0x[0-9a-f]*\).*/\1/p')
xwd -silent -id "$FRAME" | convert xwd:- "$OUTPUT"
echo "Wrote $OUTPUT"
