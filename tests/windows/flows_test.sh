#!/usr/bin/env bash
# Storing and checking trees with Windows paths, through the headless driver under Wine: the
# snapshot of C:\DATA byte for byte, archive names, the reports of a check with C:\ paths,
# the fixed data directory, hidden, system and read-only files, names in other cases and
# scripts, paths past 260 characters, names ending in a point or a blank, and trees named in
# the long form (\\?\C:\...) or on a share (\\server\share\...).
#   flows_test.sh ARBORIN_BENCH_EXE
# Runs inside the Wine prefix that scripts/test-windows prepares (WINEPREFIX set, a
# wineserver up). Uses C:\DATA, C:\EDGE, C:\TOOLS, C:\WORK, C:\arborin, the drive D: and the
# share \\arborin-server\share of that prefix, and removes them again.
set -euo pipefail

driver=$1
: "${WINEPREFIX:?needs the Wine prefix of scripts/test-windows}"
readonly c_drive="$WINEPREFIX/drive_c"
readonly d_root="$WINEPREFIX/arborin-d-drive"
readonly d_link="$WINEPREFIX/dosdevices/d:"
# Wine finds \\server\share\... under dosdevices/unc/server/share.
readonly server_root="$WINEPREFIX/dosdevices/unc/arborin-server"
failures=0
out=$(mktemp)
err=$(mktemp)

clean() {
    rm -rf "$c_drive/DATA" "$c_drive/EDGE" "$c_drive/TOOLS" "$c_drive/WORK" "$c_drive/arborin" \
        "$c_drive/Program Files/My Tools" "$d_root" "$server_root"
    rm -f "$d_link"
}
trap 'clean; rm -f "$out" "$err"' EXIT

# Runs the driver: store|check TREE DATADIR ANSWER, the report to $out, boxes and light to $err.
arborin() {
    wine "$driver" "$@" >"$out" 2>"$err" </dev/null
}

# Lines given as arguments, each ended with CR LF; one written as "=text" ends the text
# without a line end (the report's last line has none).
crlf_lines() {
    local line
    for line in "$@"; do
        if [[ $line == =* ]]; then
            printf '%s' "${line#=}"
        else
            printf '%s\r\n' "$line"
        fi
    done
}

expect_file() { # NAME FILE EXPECTED-BYTES-FILE
    if ! cmp -s "$2" "$3"; then
        printf 'FAIL %s: %s differs\n--- expected\n%s\n--- found\n%s\n' "$1" "$2" \
            "$(cat -A "$3")" "$(cat -A "$2" 2>/dev/null || echo '(missing)')" >&2
        failures=$((failures + 1))
    fi
}

expect_report() { # NAME LINE...
    local name=$1
    shift
    expect_file "$name: report" "$out" <(crlf_lines "$@")
}

expect_light() { # NAME LIGHT
    if ! tr -d '\r' <"$err" | grep -qx "light: $2"; then
        printf 'FAIL %s: light is not %s:\n%s\n' "$1" "$2" "$(cat "$err")" >&2
        failures=$((failures + 1))
    fi
}

expect() { # NAME TEST...
    local name=$1
    shift
    if ! "$@"; then
        printf 'FAIL %s: %s\n' "$name" "$*" >&2
        failures=$((failures + 1))
    fi
}

# The example tree: notes.txt, A with a.txt and the empty X, B with b1.txt and b2.txt; in
# C:\DATA unless another directory is given.
make_example_tree() {
    local data=${1:-$c_drive/DATA}
    rm -rf "$data" "$c_drive/TOOLS"
    mkdir -p "$data/A/X" "$data/B" "$c_drive/TOOLS"
    touch "$data/notes.txt" "$data/A/a.txt" "$data/B/b1.txt" "$data/B/b2.txt"
}

readonly rule=--------------------------------------------------
readonly archive_note='=(archive name is C:\TOOLS\DATA.1 )'

no_differences() {
    crlf_lines $rule "No errors found with Dirs" "" $rule "No errors found with Files" "" \
        "$archive_note"
}

test_example_snapshot() {
    make_example_tree
    arborin store 'C:\DATA' 'C:\TOOLS' ok
    expect_file "example snapshot" "$c_drive/TOOLS/DATA.1" \
        <(crlf_lines "" 'C:\DATA' notes.txt "" 'C:\DATA\A' a.txt "" 'C:\DATA\A\X' "" \
            'C:\DATA\B' b1.txt b2.txt)
    expect_light "example snapshot" green
}

test_check_reports() {
    make_example_tree
    arborin store 'C:\DATA' 'C:\TOOLS' ok
    rm "$c_drive/DATA/B/b2.txt"
    rmdir "$c_drive/DATA/A/X"
    touch "$c_drive/DATA/new.txt"
    mkdir -p "$c_drive/DATA/N/M"
    arborin check 'C:\DATA' 'C:\TOOLS' ok
    expect_report "directory check" 'Missing Dir C:\DATA\A\X' 'redundant Dir C:\DATA\N' \
        'redundant Dir C:\DATA\N\M' $rule " 1 missing Dirs" " 2 redundant Dirs" "" \
        'C:\DATA\N\M Deleted' 'C:\DATA\N Deleted'
    expect "directory check" test ! -e "$c_drive/DATA/N"
    expect_light "directory check" yellow

    mkdir "$c_drive/DATA/A/X"
    arborin check 'C:\DATA' 'C:\TOOLS' ok
    expect_report "file check" $rule "No errors found with Dirs" "" \
        'redundant File C:\DATA\new.txt' 'Missing File C:\DATA\B\b2.txt' $rule \
        " 1 missing Files" " 1 redundant Files" "" 'C:\DATA\new.txt Deleted' \
        "Files are missing , restore them or save tree again " "$archive_note"
    expect "file check" test ! -e "$c_drive/DATA/new.txt"
    expect_light "file check" red
}

test_archive_names() {
    rm -rf "$c_drive/TOOLS"
    mkdir -p "$c_drive/TOOLS" "$c_drive/Program Files/My Tools" "$d_root/DATA"
    touch "$d_root/top.txt"
    ln -sfn "$d_root" "$d_link"
    arborin store 'C:\Program Files\My Tools' 'C:\TOOLS' ok
    expect_file "archive of a directory with a blank" "$c_drive/TOOLS/My Tools.2" \
        <(crlf_lines "" 'C:\Program Files\My Tools')
    arborin store 'D:\' 'C:\TOOLS' ok
    expect_file "archive of a drive root" "$c_drive/TOOLS/Root.0" \
        <(crlf_lines "" 'D:\' top.txt "" 'D:\DATA')
}

test_fixed_data_directory() {
    make_example_tree
    mkdir -p "$c_drive/WORK" "$c_drive/arborin"
    touch "$c_drive/WORK/vb32.exe"
    arborin store 'C:\DATA' 'C:\WORK' ok
    expect "vb32.exe moves the data directory" test -f "$c_drive/arborin/DATA.1"
    expect "vb32.exe moves the data directory" test ! -e "$c_drive/WORK/DATA.1"
}

test_hidden_system_and_read_only() {
    make_example_tree
    touch "$c_drive/DATA/hidden.txt" "$c_drive/DATA/system.txt"
    wine attrib +h 'C:\DATA\hidden.txt' </dev/null
    wine attrib +s 'C:\DATA\system.txt' </dev/null
    arborin store 'C:\DATA' 'C:\TOOLS' ok
    expect "hidden and system files are left out" \
        bash -c "! grep -aq 'hidden.txt\|system.txt' '$c_drive/TOOLS/DATA.1'"
    touch "$c_drive/DATA/readonly.txt"
    wine attrib +r 'C:\DATA\readonly.txt' </dev/null
    arborin check 'C:\DATA' 'C:\TOOLS' ok
    expect "a read-only redundant file is deleted" test ! -e "$c_drive/DATA/readonly.txt"
    expect "hidden and system files are not deleted" test -e "$c_drive/DATA/hidden.txt"
    expect "hidden and system files are not deleted" test -e "$c_drive/DATA/system.txt"
    expect_light "read-only file" green
}

test_names_in_other_case() {
    make_example_tree
    arborin store 'C:\DATA' 'C:\TOOLS' ok
    mv "$c_drive/DATA/notes.txt" "$c_drive/DATA/NOTES.TXT"
    mv "$c_drive/DATA/B" "$c_drive/DATA/b"
    arborin check 'C:\DATA' 'C:\TOOLS' ok
    expect_file "a rename in case is no difference" "$out" <(no_differences)
    expect "a rename in case is never deleted" test -e "$c_drive/DATA/NOTES.TXT"
    expect "a rename in case is never deleted" test -e "$c_drive/DATA/b/b1.txt"
    expect_light "a rename in case" green
}

test_names_in_other_scripts() {
    rm -rf "$c_drive/DATA" "$c_drive/TOOLS"
    mkdir -p "$c_drive/DATA/Ωμέγα" "$c_drive/TOOLS"
    touch "$c_drive/DATA/日本語.txt" "$c_drive/DATA/Ωμέγα/Ünïcödé.txt"
    arborin store 'C:\DATA' 'C:\TOOLS' ok
    expect_file "names outside the ANSI code page are stored in UTF-8" "$c_drive/TOOLS/DATA.1" \
        <(crlf_lines "" 'C:\DATA' 日本語.txt "" 'C:\DATA\Ωμέγα' Ünïcödé.txt)
    arborin check 'C:\DATA' 'C:\TOOLS' ok
    expect_light "names in other scripts check green" green
    touch "$c_drive/DATA/Ωμέγα/новый.txt"
    arborin check 'C:\DATA' 'C:\TOOLS' ok
    expect "a redundant name in another script is deleted" \
        test ! -e "$c_drive/DATA/Ωμέγα/новый.txt"
    expect "and only that one" test -e "$c_drive/DATA/Ωμέγα/Ünïcödé.txt"
    expect "the report names it as it is" grep -aq 'C:\\DATA\\Ωμέγα\\новый.txt Deleted' "$out"
}

test_long_paths() {
    rm -rf "$c_drive/DATA" "$c_drive/TOOLS"
    mkdir -p "$c_drive/TOOLS"
    local part=directory-with-a-name-of-fifty-characters-12345678
    local deep="$c_drive/DATA/$part/$part/$part/$part/$part/$part"
    mkdir -p "$deep"
    touch "$deep/file.txt"
    arborin store 'C:\DATA' 'C:\TOOLS' ok
    expect "a path past 260 characters is stored" grep -aq "$part\\\\$part\\\\$part\\\\$part\\\\$part\\\\$part" \
        "$c_drive/TOOLS/DATA.1"
    touch "$deep/redundant.txt"
    arborin check 'C:\DATA' 'C:\TOOLS' ok
    expect "a redundant file past 260 characters is deleted" test ! -e "$deep/redundant.txt"
    expect "the file beside it stays" test -e "$deep/file.txt"
    expect_light "long paths" green
}

# A tree whose last name ends in a point or a blank is that tree, not its sibling without
# the point or blank: stored, checked and cleaned as itself.
test_names_ending_in_a_point_or_blank() {
    local name
    for name in dot. 'blank '; do
        local tree=$c_drive/EDGE/$name sibling=$c_drive/EDGE/${name%?}
        rm -rf "$c_drive/EDGE" "$c_drive/TOOLS"
        mkdir -p "$tree" "$sibling" "$c_drive/TOOLS"
        touch "$tree/kept.txt" "$sibling/kept.txt" "$sibling/precious.txt"
        arborin store "C:\\EDGE\\$name" 'C:\TOOLS' ok
        expect_file "snapshot of '$name'" "$c_drive/TOOLS/$name.2" \
            <(crlf_lines "" "C:\\EDGE\\$name" kept.txt)
        touch "$tree/precious.txt"
        arborin check "C:\\EDGE\\$name" 'C:\TOOLS' ok
        expect "'$name' is cleaned" test ! -e "$tree/precious.txt"
        expect "the report names '$name'" grep -aqF "C:\\EDGE\\$name\\precious.txt Deleted" "$out"
        expect "the sibling of '$name' keeps its file" test -e "$sibling/precious.txt"
        expect_light "'$name'" green
    done
}

# Trees named in the long form or on a share keep that spelling in their snapshots, take the
# archive of their depth below their root, and are cleaned like any other.
test_long_form_and_share_roots() {
    local data=$server_root/share/DATA
    mkdir -p "$server_root/share"
    local tree
    for tree in '\\?\C:\DATA' '\\arborin-server\share\DATA' '\\?\UNC\arborin-server\share\DATA'; do
        rm -rf "$c_drive/DATA" "$data"
        if [[ $tree == *arborin-server* ]]; then
            make_example_tree "$data"
        else
            make_example_tree
            data=$c_drive/DATA
        fi
        arborin store "$tree" 'C:\TOOLS' ok
        expect_file "snapshot of $tree" "$c_drive/TOOLS/DATA.1" \
            <(crlf_lines "" "$tree" notes.txt "" "$tree\\A" a.txt "" "$tree\\A\\X" "" \
                "$tree\\B" b1.txt b2.txt)
        touch "$data/B/new.txt"
        arborin check "$tree" 'C:\TOOLS' ok
        expect "$tree is cleaned" test ! -e "$data/B/new.txt"
        expect "the report names $tree" grep -aqF "$tree\\B\\new.txt Deleted" "$out"
        expect_light "$tree" green
        data=$server_root/share/DATA
    done
    arborin store '\\arborin-server\share\' 'C:\TOOLS' ok
    expect "a share's root is a root" grep -aqxF '\\arborin-server\share\'$'\r' \
        "$c_drive/TOOLS/Root.0"
}

clean
for case in test_example_snapshot test_check_reports test_archive_names \
    test_fixed_data_directory test_hidden_system_and_read_only test_names_in_other_case \
    test_names_in_other_scripts test_long_paths test_names_ending_in_a_point_or_blank \
    test_long_form_and_share_roots; do
    before=$failures
    "$case"
    if ((failures == before)); then
        printf 'ok   %s\n' "$case"
    else
        printf 'FAIL %s\n' "$case"
    fi
done
((failures == 0))
