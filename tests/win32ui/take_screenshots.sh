#!/usr/bin/env bash
# Takes the pictures of what the Win32 window tells, for checking by eye: runs the window's
# tests that take them on a virtual X screen of 1280 x 800, in a Wine desktop of that size and
# a Wine prefix of their own that draws (the tests' prefix draws nothing), and leaves them as
# PNG files in FOLDER (build-windows/pictures when none is given). Build first, with
# scripts/test-windows or ninja -C build-windows.
#   tests/win32ui/take_screenshots.sh [FOLDER]
set -euo pipefail

repo=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
build="$repo/build-windows"
tests="$build/tests/win32ui/win32_window_tests.exe"
# The tests that take pictures: those of what the window tells, and the cancelled deletion.
filter='Win32WindowTells.*:Win32Window.StoreTreeThenACheckDeletesTheRedundantFileAfterOk'

if [[ ${1-} != --on-screen ]]; then
    folder=$(realpath -m -- "${1:-$build/pictures}")
    if [[ ! -f $tests ]]; then
        echo "no $tests: build the Windows side first" >&2
        exit 1
    fi
    exec xvfb-run -a -s "-screen 0 1280x800x24" "${BASH_SOURCE[0]}" --on-screen "$folder"
fi
folder=$2

. "$repo/scripts/test-env"
use_test_locale
use_test_home "$build/picture-home"
export WINEPREFIX="$build/picture-prefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"

if [[ ! -f $WINEPREFIX/.arborin-ready ]]; then
    rm -rf "$WINEPREFIX"
    mkdir -p "$WINEPREFIX"
    wine wineboot --init </dev/null
    # Every window inside one Wine desktop of the screen's size: Wine draws the frames and
    # title bars itself, with no window manager needed.
    wine reg add 'HKCU\Software\Wine\Explorer' /v Desktop /d Default /f </dev/null
    wine reg add 'HKCU\Software\Wine\Explorer\Desktops' /v Default /d 1280x800 /f </dev/null
    wine reg add 'HKCU\Software\Wine' /v Version /d win10 /f </dev/null
    wineserver -w
    # Wine does not read the fonts where fonts-wine puts them.
    mkdir -p "$WINEPREFIX/drive_c/windows/Fonts"
    cp /usr/share/wine/fonts/* "$WINEPREFIX/drive_c/windows/Fonts/"
    touch "$WINEPREFIX/.arborin-ready"
fi
trap 'wineserver -k 2>/dev/null || true' EXIT

rm -rf -- "$folder"
mkdir -p -- "$folder"
# The pictures of a failing test are kept too: they may show why it failed.
status=0
ARBORIN_POINT_PICTURES=$(winepath -w "$folder") wine "$tests" --gtest_filter="$filter" \
    </dev/null || status=$?
shopt -s nullglob
for picture in "$folder"/*.bmp; do
    convert "$picture" "${picture%.bmp}.png"
    rm -- "$picture"
done
echo "pictures in $folder:"
ls -- "$folder"
exit "$status"
