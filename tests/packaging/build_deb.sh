#!/bin/sh
# Test fixture: builds the Debian package from the current build tree into
# a directory of its own, so the package tests never see a stale one.
# Usage: build_deb.sh <cpack> <CPackConfig.cmake> <output directory>
set -eu
cpack=$1
config=$2
out=$3
rm -rf -- "$out"
mkdir -p -- "$out"
"$cpack" -G DEB --config "$config" -B "$out"
set -- "$out"/arborin_*.deb
if [ "$#" -ne 1 ] || [ ! -f "$1" ]; then
    echo "expected exactly one arborin_*.deb in $out, found: $*" >&2
    exit 1
fi
