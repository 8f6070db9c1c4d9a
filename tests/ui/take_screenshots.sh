#!/bin/sh
# Runs the screenshot tour on a virtual X server and saves its two pictures.
# Usage: take_screenshots.sh TOUR_BINARY PROMPT_PNG WINDOW_PNG [SCRATCH_DIR]
# The window shows the scratch directory's path: for the pictures in docs/ give a short,
# empty one (say /tmp/demo). Exits 77 (skipped) when xvfb-run is not installed.
set -eu

tour=$1
prompt=$2
window=$3

if ! command -v xvfb-run >/dev/null 2>&1; then
    echo "skipped: xvfb-run is not installed"
    exit 77
fi

if [ $# -ge 4 ]; then
    work=$4
    mkdir "$work" # must not exist yet: it is removed afterwards
else
    work=$(mktemp -d)
fi
trap 'rm -rf "$work"' EXIT INT TERM
rm -f "$prompt" "$window"

QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1024x768x24" "$tour" "$work" "$prompt" "$window"
for picture in "$prompt" "$window"; do
    [ -s "$picture" ] || { echo "no picture in $picture"; exit 1; }
done
echo "screenshots: $prompt $window"
