#!/bin/sh
# Runs the screenshot tour on a virtual X server and saves its two pictures.
# Usage: take_screenshots.sh TOUR_BINARY PROMPT_PNG WINDOW_PNG [--user-home]
# The window shows the paths of a scratch home folder. With --user-home (for the pictures in
# docs/) that folder is /home/ann, as a user would have it: the tour then runs in a mount
# namespace of its own (unshare, no root needed) with an empty /home. Exits 77 (skipped) when
# xvfb-run is not installed.
set -eu

tour=$1
prompt=$2
window=$3
user_home=${4:-}

if ! command -v xvfb-run >/dev/null 2>&1; then
    echo "skipped: xvfb-run is not installed"
    exit 77
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM
rm -f "$prompt" "$window"

cat >"$work/session.sh" <<'SESSION'
#!/bin/sh
# Runs inside the virtual X server: the tour, in a home of its own under /home when asked.
set -eu
tour=$1 prompt=$2 window=$3 home=$4 user_home=$5
if [ "$user_home" = --user-home ]; then
    exec unshare --user --map-root-user --mount sh -c \
        'mount -t tmpfs arborin-tour /home && exec "$@"' tour \
        "$tour" /home/ann "$prompt" "$window"
fi
exec "$tour" "$home" "$prompt" "$window"
SESSION

QT_QPA_PLATFORM=xcb xvfb-run -a -s "-screen 0 1024x768x24" \
    sh "$work/session.sh" "$tour" "$prompt" "$window" "$work/home/ann" "$user_home"
for picture in "$prompt" "$window"; do
    [ -s "$picture" ] || { echo "no picture in $picture"; exit 1; }
done
echo "screenshots: $prompt $window"
