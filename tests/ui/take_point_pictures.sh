#!/bin/sh
# Runs the window tests that check what the window tells and saves, per point, the picture a
# user would have seen, for a person to look at: PNG files in the folder named.
# Usage: take_point_pictures.sh UI_TESTS_BINARY FOLDER
set -eu

tests=$1
folder=$2

rm -rf "$folder"
mkdir -p "$folder"
ARBORIN_POINT_PICTURES=$folder QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} "$tests" \
    --gtest_brief=1 \
    --gtest_filter='WindowTells.*:Errors/ErrorsReachTheReport.*:DeletionPrompt.ManyLongPaths*:ReportColours.TheReportIsDark*:Reports/ScrollAfterAClick.*:ReportHelp.*:MainWindow.Tooltips*:Dir1.TheHighlightedRow*'

missing=0
for name in \
    1-cancelled-deletion-green-still-differs \
    1-error-unusable-archive \
    1-error-unusable-archive-after \
    1-error-busy-data-directory \
    1-error-busy-data-directory-after \
    1-error-failed-store-walk-stays-yellow \
    1-error-failed-store-walk-stays-yellow-after \
    1-error-failed-check-walk-red \
    1-error-failed-check-walk-red-after \
    1-error-ini-file-not-copied \
    2-long-deletion-prompt-fits-screen \
    2-replace-archive-names-directory-and-archive \
    3-dark-theme-report-dark-on-grey \
    3-scroll-bar-follows-ctrl-end-Manual \
    3-scroll-bar-follows-ctrl-end-HundredThousandLines \
    3-help-shows-the-manual-from-its-first-line \
    4-start-up-yellow-light-tooltip \
    4-highlighted-row-and-access-keys \
    4-started-from-the-menu-lists-in-home; do
    picture="$folder/$name.png"
    # A PNG file begins with these eight bytes.
    if [ "$(head -c 8 "$picture" 2>/dev/null | od -An -tx1 | tr -d ' \n')" != 89504e470d0a1a0a ]; then
        echo "no picture $picture"
        missing=1
    fi
done
[ "$missing" -eq 0 ]
echo "pictures: $folder"
