#!/bin/sh
# The program unpacked from the package starts on the offscreen platform,
# comes up in its working directory (it creates the ini store there) and
# keeps running until it is stopped.
# Usage: deb_program_test.sh <package directory>
set -u
set -- "$1"/arborin_*.deb
deb=$1
[ -f "$deb" ] || { echo "FAIL: no package in ${1%/*}" >&2; exit 1; }

scratch=$(mktemp -d) || exit 1
pid=
cleanup() {
    [ -z "$pid" ] || kill -KILL "$pid" 2>/dev/null
    rm -rf -- "$scratch"
}
trap cleanup EXIT
dpkg-deb -x "$deb" "$scratch/root" || exit 1
mkdir "$scratch/work" "$scratch/home"

cd "$scratch/work" || exit 1
HOME=$scratch/home XDG_CONFIG_HOME=$scratch/home/config \
XDG_RUNTIME_DIR= QT_QPA_PLATFORM=offscreen \
    "$scratch/root/usr/bin/arborin" >"$scratch/output" 2>&1 &
pid=$!
sleep 2
if ! kill -0 "$pid" 2>/dev/null; then
    wait "$pid"
    rc=$?
    pid=
    echo "FAIL: the program ended by itself within 2 s (status $rc):" >&2
    cat -- "$scratch/output" >&2
    exit 1
fi
kill -TERM "$pid"
wait "$pid"
rc=$?
pid=
# 143 is the shell's status for a process ended by SIGTERM.
if [ "$rc" -ne 143 ] && [ "$rc" -ne 0 ]; then
    echo "FAIL: status $rc after SIGTERM:" >&2
    cat -- "$scratch/output" >&2
    exit 1
fi
if [ ! -d "$scratch/work/windows" ]; then
    echo "FAIL: no ini store in the working directory; the program did not start up there" >&2
    cat -- "$scratch/output" >&2
    exit 1
fi
echo "the packaged program ran for 2 s and stopped on SIGTERM"
