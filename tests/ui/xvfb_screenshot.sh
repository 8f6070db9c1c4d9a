#!/bin/sh
# Starts the real program under a virtual X server, finds its window by the title "Arborin",
# saves a screenshot of it as a PNG, and stops the program.
# Usage: xvfb_screenshot.sh ARBORIN_BINARY OUTPUT_PNG
# Exits 77 (skipped) when the X tools are not installed.
set -eu

binary=$1
output=$2

for tool in xvfb-run xwininfo import identify; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        echo "skipped: $tool is not installed"
        exit 77
    fi
done

# The program keeps its files in its working directory: give it a scratch one.
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT INT TERM
rm -f "$output"

cat >"$work/session.sh" <<'SESSION'
#!/bin/sh
set -u
binary=$1
output=$2
cd "$(dirname "$0")"
QT_QPA_PLATFORM=xcb "$binary" >program.log 2>&1 &
program=$!
window=""
tries=0
while [ -z "$window" ] && [ "$tries" -lt 100 ]; do
    sleep 0.2
    tries=$((tries + 1))
    window=$(xwininfo -name Arborin 2>/dev/null | sed -n 's/^xwininfo: Window id: \(0x[0-9a-f]*\).*/\1/p')
done
status=1
if [ -n "$window" ]; then
    sleep 1 # let the window paint
    if import -window "$window" "$output"; then
        status=0
    fi
else
    echo "no window titled Arborin appeared"
    cat program.log
fi
kill "$program" 2>/dev/null || true
wait "$program" 2>/dev/null || true
exit $status
SESSION
chmod +x "$work/session.sh"

xvfb-run -a -s "-screen 0 1024x768x24" "$work/session.sh" "$binary" "$output"

# The screenshot must be a real picture of the window's size, not an empty file.
size=$(identify -format '%w %h' "$output")
echo "screenshot $output: $size"
set -- $size
[ "$1" -ge 200 ] && [ "$2" -ge 200 ]
