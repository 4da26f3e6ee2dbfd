#!/bin/sh
# Start-up time of the standalone program: from the process start to the first painted frame of its
# window (named as the instance is, its middle no longer the black of an unpainted X window) on a
# virtual display with a window manager, for an empty multi-panel instance and for a panel of 2000
# slider modulators; the median of five runs each. Reading a pixel takes about 0.1 s, which bounds
# the resolution. Run by hand:
#   Benchmarks/Scripts/startup-time.sh [program]
set -e
cd "$(dirname "$0")/../.."
PROGRAM=$(realpath "${1:-build/Zarvo/Zarvo}")
WORK=$(mktemp -d)
trap 'kill $WM_PID $SERVER_PID 2>/dev/null; rm -rf "$WORK"' EXIT

Xvfb :96 -screen 0 1280x1024x24 -nolisten tcp >/dev/null 2>&1 &
SERVER_PID=$!
export DISPLAY=:96
until xdpyinfo >/dev/null 2>&1; do sleep 0.1; done
openbox >/dev/null 2>&1 &
WM_PID=$!
sleep 1

PANEL="$WORK/Large.panel"
{
    echo '<panel name="Large" panelUID="large"><uiPanelEditor uiPanelEditMode="0"/>'
    i=0
    while [ $i -lt 2000 ]; do
        echo "<modulator name=\"m$i\" modulatorMax=\"127\"><midi midiMessageType=\"0\" midiMessageChannel=\"1\" midiMessageZarvoNumber=\"$((i % 128))\"/><component uiType=\"uiSlider\" componentRectangle=\"$(( (i % 40) * 60 )) $(( (i / 40) * 60 )) 56 56\" uiSliderMax=\"127\"/></modulator>"
        i=$((i + 1))
    done
    echo '</panel>'
} > "$PANEL"

painted() # window id
{
    import -window "$1" -crop 1x1+400+300 txt:- 2>/dev/null | tail -1 | grep -q -v '#000000'
}

measure() # title pattern, arguments...
{
    pattern=$1; shift
    times=""
    for run in 1 2 3 4 5; do
        rm -rf "$WORK/home"; mkdir -p "$WORK/home"
        start=$(date +%s.%N)
        HOME="$WORK/home" "$PROGRAM" "$@" >/dev/null 2>&1 &
        pid=$!
        until window=$(xdotool search --onlyvisible --name "$pattern" 2>/dev/null); do sleep 0.01; done
        until painted "$(echo "$window" | head -1)"; do :; done
        end=$(date +%s.%N)
        kill $pid; wait $pid 2>/dev/null || true
        times="$times $(echo "$end - $start" | bc)"
    done
    echo $times | tr ' ' '\n' | sort -n | sed -n 3p
}

echo "empty instance:      $(measure '^Zarvo$') s (goal 0.5 s)"
echo "2000-modulator panel: $(measure '^Zarvo - Large$' "$PANEL") s (goal 2 s)"
