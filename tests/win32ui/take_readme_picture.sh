#!/usr/bin/env bash
# Takes the README's picture of the Win32 window (docs/arborin-windows.png unless PNG is
# given): the real arborin.exe under Wine, opened as a user's Start-menu shortcut opens it.
#
# On a virtual X screen of 1024 x 768 it makes a Wine prefix whose user is "ann"
# (build-windows/readme-prefix, kept between runs; Wine names the profile folder after $USER
# when it makes a prefix), gives C:\users\ann a few plain folders and files, copies arborin.exe
# into C:\Program Files\Arborin and starts it from there with the shortcut's argument,
# --data-dir "%LOCALAPPDATA%\Arborin", which the program expands itself. The lists then open
# in C:\users\ann (AppData hidden, as Windows has it). It waits for the X window titled
# "Arborin", checks that the program has made its data folder in AppData\Local, saves just that
# window with ImageMagick's import, and stops Wine. No window manager runs, so Wine draws the
# title bar and frame itself, in the colours of a window without the focus. Build first:
# ninja -C build-windows arborin.
#   tests/win32ui/take_readme_picture.sh [PNG]
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build="$repo/build-windows"
program="$build/src/win32ui/arborin.exe"

if [[ ${1-} != --on-screen ]]; then
    picture=$(realpath -m -- "${1:-$repo/docs/arborin-windows.png}")
    if [[ ! -f $program ]]; then
        echo "no $program: build it first (ninja -C build-windows arborin)" >&2
        exit 1
    fi
    for tool in xvfb-run xwininfo import identify wine; do
        command -v "$tool" >/dev/null || { echo "$tool is not installed" >&2; exit 1; }
    done
    exec xvfb-run -a -s "-screen 0 1024x768x24" "${BASH_SOURCE[0]}" --on-screen "$picture"
fi
picture=$2

. "$repo/scripts/test-env"
use_test_locale
use_test_home "$build/readme-home"
export USER=ann LOGNAME=ann
export WINEPREFIX="$build/readme-prefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
trap 'wineserver -k 2>/dev/null || true' EXIT

if [[ ! -f $WINEPREFIX/.arborin-ready ]]; then
    rm -rf "$WINEPREFIX"
    mkdir -p "$WINEPREFIX"
    wine wineboot --init </dev/null
    wine reg add 'HKCU\Software\Wine' /v Version /d win10 /f </dev/null
    # No window manager runs on the virtual screen: Wine draws the title bar and frame.
    wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f </dev/null
    wineserver -w
    # Wine does not read the fonts where fonts-wine puts them.
    mkdir -p "$WINEPREFIX/drive_c/windows/Fonts"
    cp /usr/share/wine/fonts/* "$WINEPREFIX/drive_c/windows/Fonts/"
    touch "$WINEPREFIX/.arborin-ready"
fi

# The user's folder as a user would have it: Wine's own folders, made plain (Wine links some
# of them to the Unix home), and a few of the user's own, each with something in it.
profile="$WINEPREFIX/drive_c/users/ann"
if [[ ! -d $profile ]]; then
    echo "no $profile: remove $WINEPREFIX and run again" >&2
    exit 1
fi
for link in "$profile"/*; do
    if [[ -L $link ]]; then
        rm -- "$link"
        mkdir -- "$link"
    fi
done
rm -rf -- "$profile/AppData/Local/Arborin" "$profile/Projects"
mkdir -p -- "$profile/Projects/website" "$profile/Projects/garden-plan"
printf 'Call the plumber on Monday.\r\n' >"$profile/notes.txt"
printf 'month;rent;food\r\nMay;900;310\r\n' >"$profile/budget.csv"
printf 'Holiday list\r\n' >"$profile/Documents/holiday.txt"
printf '<h1>Ann</h1>\r\n' >"$profile/Projects/website/index.html"
# Windows hides AppData; Wine marks only dot-files hidden.
wine attrib +h 'C:\users\ann\AppData' </dev/null

# Installed as the installer puts it, started as its shortcut starts it.
install_dir="$WINEPREFIX/drive_c/Program Files/Arborin"
mkdir -p -- "$install_dir"
cp -- "$program" "$install_dir/arborin.exe"
cd -- "$install_dir"
wine 'C:\Program Files\Arborin\arborin.exe' --data-dir '%LOCALAPPDATA%\Arborin' \
    </dev/null >"$build/readme-picture.log" 2>&1 &

window=""
for _ in $(seq 150); do
    sleep 0.2
    window=$(xwininfo -root -children 2>/dev/null |
        sed -n 's/^ *\(0x[0-9a-f]*\) "Arborin": .*/\1/p' | head -n 1)
    [[ -n $window ]] && break
done
if [[ -z $window ]]; then
    echo "no window titled Arborin appeared; Wine said:" >&2
    cat "$build/readme-picture.log" >&2
    exit 1
fi
sleep 3 # the lists fill and the window paints
if [[ ! -d $profile/AppData/Local/Arborin ]]; then
    echo "arborin.exe made no %LOCALAPPDATA%\\Arborin: not started as its shortcut starts it" >&2
    exit 1
fi
mkdir -p -- "$(dirname -- "$picture")"
import -window "$window" "$picture"
echo "picture $picture: $(identify -format '%w x %h' "$picture")"
