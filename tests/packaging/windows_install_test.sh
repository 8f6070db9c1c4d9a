#!/usr/bin/env bash
# The Windows artefacts under Wine: the zip holds one folder with the program, stamped for
# Windows 10, the console program and a README that says where the archives go; the installer
# refuses a Windows older than 10 version 1607 and installs nothing there, it installs the
# program silently with its Start-menu entry and uninstall record, the installed program
# starts its window and ends when the window is closed, the uninstaller removes all it
# installed, and nothing of it reaches the desktop's menus.
#   windows_install_test.sh SETUP_EXE ZIP VERSION
# Runs inside the Wine prefix that scripts/test-windows prepares (WINEPREFIX set, a
# wineserver up).
set -euo pipefail

setup=$1
zip=$2
version=$3
readonly folder="arborin-$version"
: "${WINEPREFIX:?needs the Wine prefix of scripts/test-windows}"

fail() {
    printf 'FAIL: %s\n' "$*" >&2
    exit 1
}

readonly uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Arborin'
# Where the installer puts the program unless told otherwise.
readonly target='C:\Program Files\Arborin'
readonly unix_target="$WINEPREFIX/drive_c/Program Files/Arborin"
readonly shortcut="$WINEPREFIX/drive_c/ProgramData/Microsoft/Windows/Start Menu/Programs/Arborin.lnk"

check_zip() {
    local listed
    listed=$(unzip -Z1 "$zip" | LC_ALL=C sort | tr '\n' ' ')
    [[ $listed == "$folder/ $folder/README.txt $folder/arborin-cli.exe $folder/arborin.exe " ]] ||
        fail "the zip should hold $folder/ with arborin.exe, arborin-cli.exe and README.txt: $listed"
    local readme
    readme=$(unzip -p "$zip" "$folder/README.txt")
    [[ $(grep -c $'\r$' <<<"$readme") == $(wc -l <<<"$readme") ]] ||
        fail "README.txt should end every line with CR LF"
    local says
    for says in "Arborin $version" 'arborin.exe' 'arborin-cli.exe' '--data-dir' \
        '%LOCALAPPDATA%\Arborin' 'Windows 10 version 1607'; do
        grep -qF -- "$says" <<<"$readme" || fail "README.txt does not say $says"
    done
}

# The program's header asks for Windows 10, so that an older Windows refuses to start it.
check_subsystem_version() {
    local header
    header=$(unzip -p "$zip" "$folder/arborin.exe" >"$work_dir/arborin.exe" &&
        x86_64-w64-mingw32-objdump -p "$work_dir/arborin.exe")
    grep -qE '^MajorSubsystemVersion[[:space:]]+10$' <<<"$header" ||
        fail "arborin.exe does not ask for Windows 10: $(grep -i subsystem <<<"$header")"
}

# Wine pretends to be Windows 7 for the length of one run of the installer, which must say no
# and leave nothing behind.
refuse_older_windows() {
    rm -rf "$unix_target"
    wine reg add 'HKCU\Software\Wine' /v Version /d win7 /f </dev/null >/dev/null
    local status=0
    wine "$setup" /S </dev/null || status=$?
    wine reg add 'HKCU\Software\Wine' /v Version /d win10 /f </dev/null >/dev/null
    ((status == 2)) || fail "the installer ended with $status on Windows 7, not 2 (refused)"
    [[ ! -e $unix_target ]] || fail "the installer put files on Windows 7"
    [[ ! -e $shortcut ]] || fail "the installer made a Start-menu entry on Windows 7"
}

install_silently() {
    rm -rf "$unix_target"
    wine "$setup" /S </dev/null
    [[ -f $unix_target/arborin.exe ]] || fail "no arborin.exe in $unix_target"
    cmp -s <(unzip -p "$zip" "$folder/arborin.exe") "$unix_target/arborin.exe" ||
        fail "the installed program is not the one in the zip"
    cmp -s <(unzip -p "$zip" "$folder/arborin-cli.exe") "$unix_target/arborin-cli.exe" ||
        fail "the installed command line is not the one in the zip"
    [[ -f $unix_target/uninstall.exe ]] || fail "no uninstaller"
    [[ -f $shortcut ]] || fail "no Start-menu entry"
    # The entry passes each user's own data directory, as the program expands it.
    strings -el "$shortcut" | grep -qF -- '--data-dir "%LOCALAPPDATA%\Arborin"' ||
        fail "the Start-menu entry does not pass the per-user data directory"
    wine reg query "$uninstall_key" /v DisplayVersion </dev/null | grep -q "$version" ||
        fail "no uninstall record for version $version"
}

# Starts the installed program, waits for its window, closes it as the user would and
# expects the program to end by itself.
run_installed_program() {
    local work="$WINEPREFIX/drive_c/arborin-run"
    mkdir -p "$work"
    (cd "$work" && exec wine "$target\\arborin.exe" </dev/null >/dev/null 2>&1) &
    local program=$!
    # Without /F taskkill asks the process's top-level windows to close, and fails while it
    # has none. It is asked again until the program has ended: a window made early in the
    # start-up may take the request before the main window stands.
    local had_window=0
    for _ in $(seq 120); do
        kill -0 "$program" 2>/dev/null || break
        if wine taskkill /IM arborin.exe </dev/null >/dev/null 2>&1; then
            had_window=1
        fi
        sleep 0.5
    done
    if kill -0 "$program" 2>/dev/null; then
        kill "$program" 2>/dev/null || true
        fail "the installed program did not end when asked to close its window"
    fi
    ((had_window == 1)) || fail "the installed program showed no window"
    local status=0
    wait "$program" || status=$?
    ((status == 0)) || fail "the installed program ended with status $status"
}

uninstall_silently() {
    # The uninstaller runs from a copy of itself in TEMP, so that it can remove itself: wine
    # returns before it has finished, and the test waits for its work.
    wine "$target\\uninstall.exe" /S </dev/null
    for _ in $(seq 60); do
        [[ -e $unix_target ]] || break
        sleep 0.5
    done
    [[ ! -e $unix_target ]] || fail "left behind: $(ls -A "$unix_target")"
    [[ ! -e $shortcut ]] || fail "Start-menu entry left behind"
    if wine reg query "$uninstall_key" </dev/null >/dev/null 2>&1; then
        fail "uninstall record left behind"
    fi
}

# The prefix's Start menu stays in the prefix: nothing new in the desktop's menus, icons or
# file types of this home (Wine's menu builder, which would copy the entry there, is off).
readonly desktop_places=(
    "${XDG_DATA_HOME:-$HOME/.local/share}/applications"
    "${XDG_DATA_HOME:-$HOME/.local/share}/icons"
    "${XDG_DATA_HOME:-$HOME/.local/share}/mime"
    "${XDG_DATA_HOME:-$HOME/.local/share}/desktop-directories"
    "${XDG_CONFIG_HOME:-$HOME/.config}/menus"
)
before_install=$(mktemp)
work_dir=$(mktemp -d)
trap 'rm -rf "$before_install" "$work_dir"' EXIT

check_desktop_untouched() {
    local place written
    for place in "${desktop_places[@]}"; do
        [[ -e $place ]] || continue
        written=$(find "$place" -newer "$before_install")
        [[ -z $written ]] || fail "written into the desktop's menus: $written"
    done
}

check_zip
check_subsystem_version
refuse_older_windows
install_silently
run_installed_program
uninstall_silently
check_desktop_untouched
echo "Windows zip, installer and uninstaller: OK"
