#!/usr/bin/env bash
# Runs the browser version's tests in headless Chromium on the files of a release: the site as
# a school's web server has it, unzipped from the release's zip, and the release's one file.
#   site      the pupil's way through the unzipped site, served by a plain static server
#             (tests/e2e/pupil_run_web.test.mjs), and the site kept offline and installable
#             (tests/platform/web/classroom.test.mjs)
#   one-file  the pupil's way by taps through the one file opened from file://, which asks
#             for nothing outside itself (classroom.test.mjs)
# Each named test must run and pass: a renamed one fails here rather than being skipped.
#
#   browser.sh site|one-file SITE.zip PAGE.html WORK_DIR
set -euo pipefail

usage="usage: browser.sh site|one-file SITE.zip PAGE.html WORK_DIR"
mode=${1:?$usage} zip=${2:?$usage} html=${3:?$usage} work=${4:?$usage}
tests=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

fail() {
    echo "release in the browser: $*" >&2
    exit 1
}

rm -rf "$work"
mkdir -p "$work/unzipped"
work=$(cd "$work" && pwd)
(cd "$work/unzipped" && cmake -E tar xf "$(cd "$(dirname "$zip")" && pwd)/$(basename "$zip")") ||
    fail "cannot unzip $zip"
folder=$(basename "$zip" .zip)
# In Chromium, where the suites run by default.
export SHULIN_ENGINE=chromium
export SHULIN_SITE="$work/unzipped/$folder"
export SHULIN_ONE_FILE=$(cd "$(dirname "$html")" && pwd)/$(basename "$html")
[ -f "$SHULIN_SITE/index.html" ] || fail "$zip holds no $folder/index.html"

# Runs a test file with Node's TAP reporter, only the tests named (a regular expression each),
# and checks that every name matched a test that passed.
run() {
    local file=$1 log="$work/$(basename "$1" .test.mjs).tap"
    shift
    local patterns=()
    for name in "$@"; do
        patterns+=(--test-name-pattern "$name")
    done
    local status=0
    node --test --test-reporter=tap "${patterns[@]}" "$file" >"$log" 2>&1 || status=$?
    [ $status -eq 0 ] && ! grep -q '^ *not ok ' "$log" || fail "$(basename "$file") failed:
$(grep -v '^ *ok .*# SKIP' "$log" | tail -60)"
    for name in "$@"; do
        grep -E "^ *ok [0-9]+ - .*($name)" "$log" | grep -qv '# SKIP' || fail "no test of $(basename "$file") named /$name/ passed"
    done
}

case "$mode" in
    site)
        run "$tests/e2e/pupil_run_web.test.mjs" "."
        run "$tests/platform/web/classroom.test.mjs" "the kept site starts with its server gone" "finds the site installable"
        ;;
    one-file)
        run "$tests/platform/web/classroom.test.mjs" "pupil's way by taps on a phone on shulin.html from file://" \
            "shulin.html asks for nothing outside itself"
        ;;
    *)
        echo "$usage" >&2
        exit 2
        ;;
esac
echo "release in the browser: $mode passed"
