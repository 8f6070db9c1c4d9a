#!/bin/sh
# Runs scripts/start in a copy of the source tree whose build tools and program
# are fakes: which data directory it chooses, that it creates it, says it on
# stderr, and starts the program there (never in the source tree by itself).
# Usage: start_test.sh <path of scripts/start> <path of arborin-launch>
set -u

start_src=$1
launcher_src=$2
scratch=$(mktemp -d) || exit 1
trap 'rm -rf -- "$scratch"' EXIT
scratch=$(cd -P -- "$scratch" && pwd -P) || exit 1
failures=0

fail() {
    printf 'FAIL [%s]: %s\n' "$case_name" "$*" >&2
    failures=$((failures + 1))
}

# The source tree: the real script and launcher; package set-up, CMake and
# Ninja do nothing; the "built" program records where it runs and creates
# the ini store there, as the real one does.
repo=$scratch/repo
mkdir -p "$repo/scripts" "$repo/packaging" "$repo/build/src/app" "$scratch/tools"
cp -- "$start_src" "$repo/scripts/start"
cp -- "$launcher_src" "$repo/packaging/arborin-launch"
for tool in "$repo/scripts/ensure-packages" "$scratch/tools/cmake" \
            "$scratch/tools/ninja"; do
    printf '#!/bin/sh\nexit 0\n' >"$tool"
done
cat >"$repo/build/src/app/arborin" <<'FAKE'
#!/bin/sh
pwd -P >"$FAKE_LOG"
mkdir -p windows
FAKE
chmod 755 "$repo/scripts/start" "$repo/scripts/ensure-packages" \
    "$scratch/tools/cmake" "$scratch/tools/ninja" "$repo/build/src/app/arborin"

# expect CASE DIR-TO-RUN-FROM EXPECTED-DATA-DIR [VAR=VALUE...]: runs
# scripts/start from the directory with HOME in the scratch directory, no
# XDG_DATA_HOME or ARBORIN_DATA_DIR but the given variables.
expect() {
    case_name=$1
    from=$2
    want=$3
    shift 3
    log=$scratch/$case_name.log
    err=$scratch/$case_name.err
    (cd -- "$from" && exec env -u XDG_DATA_HOME -u ARBORIN_DATA_DIR \
        HOME="$scratch/home" PATH="$scratch/tools:$PATH" FAKE_LOG="$log" "$@" \
        "$repo/scripts/start") >"$scratch/$case_name.out" 2>"$err"
    rc=$?
    if [ "$rc" -ne 0 ]; then
        fail "exit status $rc: $(cat -- "$err")"
        return
    fi
    if [ ! -f "$log" ] || [ "$(cat -- "$log")" != "$want" ]; then
        fail "the program ran in '$(cat -- "$log" 2>/dev/null)', expected '$want'"
    fi
    [ -d "$want/windows" ] || fail "no ini store in $want"
    grep -qxF -- "arborin-launch: data directory $want" "$err" ||
        fail "stderr does not name $want: $(cat -- "$err")"
}

mkdir -p "$scratch/home" "$scratch/here"
# By default the menu launcher's directory under HOME, created; run from the
# source tree, that tree stays clean.
expect from_repo "$repo" "$scratch/home/.local/share/arborin"
[ ! -e "$repo/windows" ] || fail "the source tree became the data directory"
expect xdg "$scratch/here" "$scratch/xdg/arborin" XDG_DATA_HOME="$scratch/xdg"
# An explicit choice wins over the XDG one; a relative one is taken from
# where scripts/start is run.
expect explicit "$scratch/here" "$scratch/chosen dir" \
    XDG_DATA_HOME="$scratch/xdg" ARBORIN_DATA_DIR="$scratch/chosen dir"
expect explicit_here "$scratch/here" "$scratch/here" ARBORIN_DATA_DIR=.
expect explicit_relative "$scratch/here" "$scratch/here/sub/data" \
    ARBORIN_DATA_DIR=sub/data

if [ "$failures" -ne 0 ]; then
    echo "$failures start check(s) failed" >&2
    exit 1
fi
echo "scripts/start: all data directory cases passed"
