#!/bin/sh
# Checks the built package: its name, its control fields, that it holds
# exactly the installed files the desktop needs, that those files refer
# to each other correctly (entry -> launcher and icon, metainfo -> entry),
# and that its changelog, copyright file and manual page are well-formed.
# Usage: deb_contents_test.sh <package directory> <version> <component id>
set -u
dir=$1
version=$2
app_id=$3
failures=0
fail() {
    printf 'FAIL: %s\n' "$*" >&2
    failures=$((failures + 1))
}

scratch=$(mktemp -d) || exit 1
trap 'rm -rf -- "$scratch"' EXIT
root=$scratch/root

arch=$(dpkg --print-architecture) || exit 1
deb=$dir/arborin_${version}_${arch}.deb
if [ ! -f "$deb" ]; then
    echo "FAIL: no package named $deb; found: $(ls -- "$dir")" >&2
    exit 1
fi

field() { dpkg-deb -f "$deb" "$1"; }
for pair in "Package=arborin" "Version=$version" "Section=utils" \
            "Architecture=$arch"; do
    name=${pair%%=*}
    want=${pair#*=}
    got=$(field "$name")
    [ "$got" = "$want" ] || fail "$name is '$got', expected '$want'"
done
[ -n "$(field Maintainer)" ] || fail "no Maintainer field"
description=$(field Description)
summary=$(printf '%s\n' "$description" | sed -n 1p)
long_lines=$(printf '%s\n' "$description" | sed 1d | grep -c .)
[ -n "$summary" ] || fail "the description has no summary line"
[ "$long_lines" -ge 2 ] || fail "the description has no long text: $description"
# Depends comes from dpkg-shlibdeps: without it, Qt and the C library would
# be missing from the list.
depends=$(field Depends)
for lib in libc6 libstdc++6 libqt6widgets6 qt6-qpa-plugins; do
    printf '%s\n' "$depends" | grep -q "\(^\|, \)$lib\( \|,\|$\)" ||
        fail "Depends lacks $lib: $depends"
done

# Exactly these files, nothing the build might install by accident.
LC_ALL=C sort >"$scratch/expected.list" <<LIST
./usr/bin/arborin
./usr/bin/arborin-cli
./usr/bin/arborin-launch
./usr/share/applications/arborin.desktop
./usr/share/doc/arborin/changelog.gz
./usr/share/doc/arborin/copyright
./usr/share/icons/hicolor/16x16/apps/arborin.png
./usr/share/icons/hicolor/256x256/apps/arborin.png
./usr/share/icons/hicolor/32x32/apps/arborin.png
./usr/share/icons/hicolor/48x48/apps/arborin.png
./usr/share/icons/hicolor/scalable/apps/arborin.svg
./usr/share/man/man1/arborin-cli.1.gz
./usr/share/man/man1/arborin-launch.1.gz
./usr/share/man/man1/arborin.1.gz
./usr/share/metainfo/$app_id.metainfo.xml
LIST
dpkg-deb -c "$deb" >"$scratch/listing" || exit 1
awk '$1 !~ /^d/ { print $6 }' "$scratch/listing" | LC_ALL=C sort >"$scratch/actual.list"
if ! cmp -s "$scratch/expected.list" "$scratch/actual.list"; then
    fail "package files differ from the expected ones:
$(diff "$scratch/expected.list" "$scratch/actual.list")"
fi
for program in arborin arborin-cli arborin-launch; do
    mode=$(awk -v p="./usr/bin/$program" '$6 == p { print $1 }' "$scratch/listing")
    [ "$mode" = "-rwxr-xr-x" ] || fail "usr/bin/$program has mode '$mode'"
done
for file in doc/arborin/copyright doc/arborin/changelog.gz man/man1/arborin.1.gz \
            man/man1/arborin-cli.1.gz; do
    mode=$(awk -v p="./usr/share/$file" '$6 == p { print $1 }' "$scratch/listing")
    [ "$mode" = "-rw-r--r--" ] || fail "usr/share/$file has mode '$mode'"
done

dpkg-deb -x "$deb" "$root" || exit 1
entry=$root/usr/share/applications/arborin.desktop
key() { sed -n "s/^$1=//p" "$entry"; }
exec_cmd=$(key Exec)
[ -x "$root/usr/bin/$exec_cmd" ] || fail "Exec=$exec_cmd is no program of the package"
icon=$(key Icon)
for size in 16x16 32x32 48x48 256x256; do
    png=$root/usr/share/icons/hicolor/$size/apps/$icon.png
    [ "$(file -b --mime-type "$png")" = image/png ] || fail "no PNG icon $png"
    dims=$(file -b "$png" | sed -n 's/.*, \([0-9]*\) x \([0-9]*\),.*/\1x\2/p')
    [ "$dims" = "$size" ] || fail "$size icon is $dims"
done
metainfo=$root/usr/share/metainfo/$app_id.metainfo.xml
grep -q "<id>$app_id</id>" "$metainfo" || fail "metainfo id is not $app_id"
grep -q '<launchable type="desktop-id">arborin.desktop</launchable>' "$metainfo" ||
    fail "metainfo does not launch arborin.desktop"
grep -q "<release version=\"$version\"" "$metainfo" ||
    fail "metainfo names no release $version"

# The changelog's newest entry is this version.
gzip -dc "$root/usr/share/doc/arborin/changelog.gz" >"$scratch/changelog" ||
    fail "changelog.gz is not gzip data"
logged=$(dpkg-parsechangelog -l "$scratch/changelog" -S Version)
[ "$logged" = "$version" ] || fail "the changelog's newest entry is '$logged'"

# The copyright file is machine-readable and covers every file.
copyright=$root/usr/share/doc/arborin/copyright
[ "$(sed -n 1p "$copyright")" = \
  "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ] ||
    fail "the copyright file does not start with the DEP-5 Format field"
for field in "Upstream-Name: Arborin" "Files: \*" "Copyright: [0-9]" "License: [^ ]"; do
    grep -q "^$field" "$copyright" || fail "the copyright file has no '$field' line"
done

# The manual page renders without a warning, names both programs and the
# package's version, and describes the data directory's files.
man1=$root/usr/share/man/man1
gzip -t "$man1/arborin.1.gz" || fail "arborin.1.gz is not gzip data"
link=$(readlink -- "$man1/arborin-launch.1.gz")
[ "$link" = arborin.1.gz ] || fail "arborin-launch.1.gz points to '$link'"
LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$man1/arborin.1.gz" \
    >"$scratch/man.out" 2>"$scratch/man.err" ||
    fail "man cannot render arborin.1.gz: $(cat -- "$scratch/man.err")"
[ ! -s "$scratch/man.err" ] ||
    fail "rendering arborin.1.gz warns: $(cat -- "$scratch/man.err")"
# Justified lines stretch the spaces between words.
tr -s ' ' <"$scratch/man.out" >"$scratch/man.txt"
for text in "arborin, arborin-launch - store snapshots" "Arborin $version" \
            "junk.tmp" "windows/" "XDG_DATA_HOME" "ARBORIN_DATA_DIR"; do
    grep -qF -- "$text" "$scratch/man.txt" || fail "the manual page lacks '$text'"
done

# The command line's manual page renders without a warning and tells the exit status and
# how names that are not UTF-8 travel in JSON.
LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$man1/arborin-cli.1.gz" \
    >"$scratch/cli-man.out" 2>"$scratch/cli-man.err" ||
    fail "man cannot render arborin-cli.1.gz: $(cat -- "$scratch/cli-man.err")"
[ ! -s "$scratch/cli-man.err" ] ||
    fail "rendering arborin-cli.1.gz warns: $(cat -- "$scratch/cli-man.err")"
tr -s ' ' <"$scratch/cli-man.out" >"$scratch/cli-man.txt"
for text in "EXIT STATUS" "path_bytes" "Arborin $version"; do
    grep -qF -- "$text" "$scratch/cli-man.txt" || fail "arborin-cli.1 lacks '$text'"
done

if [ "$failures" -ne 0 ]; then
    echo "$failures package check(s) failed" >&2
    exit 1
fi
echo "package $deb: fields, files and references are right"
