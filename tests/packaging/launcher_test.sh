#!/bin/sh
# Exercises the menu launcher with a fake program installed beside a copy of
# it: where the data directory goes and that it is named on stderr, that the
# program runs there in place of the launcher (exec), that odd paths survive,
# and that failures are loud.
# Usage: launcher_test.sh <path of arborin-launch>
set -u

launcher_src=$1
scratch=$(mktemp -d) || exit 1
trap 'rm -rf -- "$scratch"' EXIT
scratch=$(cd -P -- "$scratch" && pwd -P) || exit 1
failures=0
# The cases set the data directory themselves.
unset ARBORIN_DATA_DIR

fail() {
    printf 'FAIL [%s]: %s\n' "$case_name" "$*" >&2
    failures=$((failures + 1))
}

# install_pair DIR: a copy of the launcher and a fake `arborin` in DIR. The
# fake records its working directory, its process id and its arguments.
install_pair() {
    mkdir -p -- "$1"
    cp -- "$launcher_src" "$1/arborin-launch"
    chmod 755 "$1/arborin-launch"
    cat >"$1/arborin" <<'FAKE'
#!/bin/sh
{ pwd -P; echo "$$"; for a in "$@"; do printf '[%s]\n' "$a"; done; } >"$FAKE_LOG"
FAKE
    chmod 755 "$1/arborin"
}

# start CASE DIR-TO-RUN-FROM COMMAND...: runs COMMAND in the background from
# the given directory, with the environment prepared by the caller, and
# waits; sets rc, pid, log, err.
start() {
    case_name=$1
    from=$2
    shift 2
    log=$scratch/$case_name.log
    err=$scratch/$case_name.err
    rm -f -- "$log"
    (cd -- "$from" && FAKE_LOG=$log exec "$@") 2>"$err" &
    pid=$!
    wait "$pid"
    rc=$?
}

# expect_ran DATA-DIR [ARG...]: the fake ran, replaced the launcher's
# process, worked in DATA-DIR and got exactly --data-dir DATA-DIR and the
# given arguments; the launcher's only output was the line naming DATA-DIR.
expect_ran() {
    if [ "$rc" -ne 0 ]; then
        fail "exit status $rc: $(cat -- "$err")"
        return
    fi
    if [ ! -f "$log" ]; then
        fail "the program did not run"
        return
    fi
    expected=$1
    shift
    { printf '%s\n' "$expected" "$pid"
      for a in --data-dir "$expected" "$@"; do printf '[%s]\n' "$a"; done; } >"$scratch/expected"
    if ! cmp -s -- "$scratch/expected" "$log"; then
        fail "working directory, process or arguments differ:
--- expected
$(cat -- "$scratch/expected")
--- got
$(cat -- "$log")"
    fi
    printf 'arborin-launch: data directory %s\n' "$expected" >"$scratch/expected.err"
    cmp -s -- "$scratch/expected.err" "$err" ||
        fail "stderr does not just name the data directory: $(cat -- "$err")"
}

# expect_refused TEXT: the launcher failed with TEXT on stderr, without
# starting the program.
expect_refused() {
    if [ "$rc" -eq 0 ]; then
        fail "exit status 0, expected a failure"
    fi
    if [ -f "$log" ]; then
        fail "the program ran although the launcher should have stopped"
    fi
    if ! grep -qF -- "$1" "$err"; then
        fail "stderr lacks '$1': $(cat -- "$err")"
    fi
}

bin=$scratch/inst/bin
install_pair "$bin"
mkdir -p "$scratch/elsewhere" "$scratch/home"

# A fresh XDG_DATA_HOME: the whole path is created; arguments pass through
# untouched, shell syntax included.
start xdg_fresh "$scratch/elsewhere" env HOME="$scratch/home" \
    XDG_DATA_HOME="$scratch/xdg data" "$bin/arborin-launch" \
    'two words' '$(touch injected)' '*' ''
expect_ran "$scratch/xdg data/arborin" 'two words' '$(touch injected)' '*' ''
[ ! -e "$scratch/xdg data/arborin/injected" ] || fail "an argument was evaluated"

# Without a usable XDG_DATA_HOME (unset, empty, relative) the XDG default
# under HOME applies.
for variant in unset empty relative; do
    case $variant in
        unset) set -- env -u XDG_DATA_HOME ;;
        empty) set -- env XDG_DATA_HOME= ;;
        relative) set -- env XDG_DATA_HOME=rel ;;
    esac
    rm -rf -- "$scratch/home/.local"
    start "xdg_$variant" "$scratch/elsewhere" "$@" HOME="$scratch/home" \
        "$bin/arborin-launch"
    expect_ran "$scratch/home/.local/share/arborin"
    [ ! -e "$scratch/elsewhere/rel" ] || fail "a relative XDG_DATA_HOME was used"
done

# An existing data directory is entered as it is: its archives stay.
mkdir -p "$scratch/kept/arborin"
echo archive >"$scratch/kept/arborin/DATA.1"
start existing "$scratch/elsewhere" env XDG_DATA_HOME="$scratch/kept" \
    "$bin/arborin-launch"
expect_ran "$scratch/kept/arborin"
[ "$(cat -- "$scratch/kept/arborin/DATA.1")" = archive ] || fail "DATA.1 was changed"

# ARBORIN_DATA_DIR names the data directory itself and wins over the XDG
# one; a relative one is taken from where the launcher is started; an empty
# one is no choice.
start explicit "$scratch/elsewhere" env XDG_DATA_HOME="$scratch/kept" \
    ARBORIN_DATA_DIR="$scratch/chosen dir" "$bin/arborin-launch"
expect_ran "$scratch/chosen dir"
start explicit_relative "$scratch/elsewhere" env XDG_DATA_HOME="$scratch/kept" \
    ARBORIN_DATA_DIR=rel/data "$bin/arborin-launch"
expect_ran "$scratch/elsewhere/rel/data"
start explicit_empty "$scratch/elsewhere" env XDG_DATA_HOME="$scratch/kept" \
    ARBORIN_DATA_DIR= "$bin/arborin-launch"
expect_ran "$scratch/kept/arborin"

# The program is found beside the launcher however the launcher is reached:
# by a relative path (also with CDPATH set, which can divert `cd`), through
# PATH, through an absolute or a relative symbolic link elsewhere.
mkdir -p "$scratch/cdpath/inst/bin" "$scratch/links"
start relative_path "$scratch" env XDG_DATA_HOME="$scratch/x1" \
    CDPATH="$scratch/cdpath" inst/bin/arborin-launch
expect_ran "$scratch/x1/arborin"
start by_path "$scratch/elsewhere" env XDG_DATA_HOME="$scratch/x2" \
    PATH="$bin:/usr/bin:/bin" arborin-launch
expect_ran "$scratch/x2/arborin"
ln -s "$bin/arborin-launch" "$scratch/links/absolute"
start abs_symlink "$scratch/elsewhere" env XDG_DATA_HOME="$scratch/x3" \
    "$scratch/links/absolute"
expect_ran "$scratch/x3/arborin"
ln -s ../inst/bin/arborin-launch "$scratch/links/relative"
start rel_symlink "$scratch" env XDG_DATA_HOME="$scratch/x4" links/relative
expect_ran "$scratch/x4/arborin"

# Directory names with spaces, quotes, shell syntax and a trailing newline,
# both where the launcher lies and where the data goes.
odd="$scratch/it's \"odd\" \$(dir) ;
"
install_pair "$odd/bin"
start odd_names "$scratch/elsewhere" env XDG_DATA_HOME="$odd/data" \
    "$odd/bin/arborin-launch"
expect_ran "$odd/data/arborin"

# Failures: each stops before the program starts and says why.
mkdir -p "$scratch/lonely"
cp -- "$launcher_src" "$scratch/lonely/arborin-launch"
start no_program "$scratch/elsewhere" env XDG_DATA_HOME="$scratch/x5" \
    sh "$scratch/lonely/arborin-launch"
expect_refused "$scratch/lonely/arborin"

mkdir -p "$scratch/blocked"
: >"$scratch/blocked/arborin"
start data_is_a_file "$scratch/elsewhere" env XDG_DATA_HOME="$scratch/blocked" \
    "$bin/arborin-launch"
expect_refused "$scratch/blocked/arborin"

start no_home "$scratch/elsewhere" env -u HOME -u XDG_DATA_HOME \
    "$bin/arborin-launch"
expect_refused "HOME"

if [ "$failures" -ne 0 ]; then
    echo "$failures launcher check(s) failed" >&2
    exit 1
fi
echo "launcher: all cases passed"
