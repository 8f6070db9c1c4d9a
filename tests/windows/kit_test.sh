#!/usr/bin/env bash
# The self-test kit for Windows under Wine: unpacked on drive C:, run-tests.cmd runs a few
# tests of each program (the filter given) and the flows in full and ends with a PASS line;
# with a program among the tests that fails, its last line says FAIL and names it, and the
# script ends with 1.
#   kit_test.sh KIT_ZIP KIT_FOLDER
# Runs inside the Wine prefix that scripts/test-windows prepares (WINEPREFIX set, a
# wineserver up).
set -euo pipefail

zip=$1
folder=$2
: "${WINEPREFIX:?needs the Wine prefix of scripts/test-windows}"
readonly unpacked="$WINEPREFIX/drive_c/arborin-kit-$$"
readonly kit='C:\arborin-kit-'$$'\'$folder
out=$(mktemp)
trap 'rm -rf "$unpacked" "$out"' EXIT

fail() {
    printf 'FAIL: %s\n--- run-tests.cmd said\n%s\n' "$1" "$(cat "$out")" >&2
    exit 1
}

# Runs the kit with a filter that picks one test of each program; its status in $status.
run_kit() {
    status=0
    wine cmd /c "$kit\\run-tests.cmd" \
        '--gtest_filter=DriveChoices.*:Win32Window.OpensWithTheManualTheYellowLightAndTheDesignLayout' \
        </dev/null >"$out" 2>&1 || status=$?
}

last_line() { tr -d '\r' <"$out" | sed '/^$/d' | tail -n 1; }

mkdir -p "$unpacked"
unzip -q "$zip" -d "$unpacked"
for script in run-tests.cmd flows.cmd; do
    [[ -f $unpacked/$folder/$script ]] || fail "the kit has no $script"
    ! grep -q $'[^\r]$' "$unpacked/$folder/$script" || fail "$script has lines without CR LF"
done

run_kit
[[ $(last_line) == "run-tests: PASS, "*" test programs and the flows" ]] ||
    fail "the last line is not a PASS line"
((status == 0)) || fail "run-tests.cmd ended with $status after PASS"
grep -q '^ok     a tree is stored' <(tr -d '\r' <"$out") || fail "the flows did not run"
grep -q '\[  PASSED  \] [1-9]' "$out" || fail "no test program ran a test"

# A program that refuses the options it is given fails as a failing test program does.
cp "$unpacked/$folder/arborin-cli.exe" "$unpacked/$folder/refusing_tests.exe"
run_kit
[[ $(last_line) == "run-tests: FAIL: refusing_tests.exe" ]] ||
    fail "the last line does not name the one failing program"
((status == 1)) || fail "run-tests.cmd ended with $status after FAIL"
echo "Windows self-test kit: OK"
