#!/usr/bin/env bash
# Checks the files of a release (packaging/release.sh): exactly the expected ones, each named
# with VERSION and carrying it inside, SHA256SUMS covering all the others and matching them,
# the AppStream release and the release note dated as the version's section of CHANGELOG.md,
# and the zipped site whole (every file that its service worker keeps is in it).
#
#   artefacts.sh DIST VERSION CHANGELOG.md
set -euo pipefail

usage="usage: artefacts.sh DIST VERSION CHANGELOG.md"
dist=${1:?$usage} version=${2:?$usage} changelog=${3:?$usage}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

fail() {
    echo "release artefacts: $*" >&2
    exit 1
}

[ -d "$dist" ] || fail "no folder $dist (./dev release makes it)"
[ -f "$changelog" ] || fail "no $changelog"
changelog=$(cd "$(dirname "$changelog")" && pwd)/$(basename "$changelog")
cd "$dist"
v=$version
deb=shulin_${v}_$(dpkg --print-architecture).deb
expected="SHA256SUMS
$deb
shulin-$v-release-notes.md
shulin-$v-web.zip
shulin-$v-win64-setup.exe
shulin-$v-win64.exe
shulin-$v.html"
found=$(find . -mindepth 1 -printf '%f\n' | LC_ALL=C sort)
[ "$found" = "$(LC_ALL=C sort <<<"$expected")" ] || fail "$dist holds other files than a release of $v:
$(diff <(LC_ALL=C sort <<<"$expected") <(echo "$found") || true)"

# ---- the checksums ---------------------------------------------------------------------------

sha256sum --quiet --strict -c SHA256SUMS || fail "SHA256SUMS does not match the files"
listed=$(sed 's/^[0-9a-f]\{64\}  //' SHA256SUMS | LC_ALL=C sort)
[ "$listed" = "$(grep -vx SHA256SUMS <<<"$found")" ] || fail "SHA256SUMS lists other files than the release's:
$listed"

# ---- the version inside each ---------------------------------------------------------------

date=$(sed -n "s/^## \[${v//./\\.}\] - \([0-9-]*\)\$/\1/p" "$changelog")
[ -n "$date" ] || fail "CHANGELOG.md has no dated section for $v"

[ "$(dpkg-deb -f "$deb" Version)" = "$v" ] || fail "$deb is of version $(dpkg-deb -f "$deb" Version)"
metainfo=$(dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/metainfo/example.xiaohe_studio.shulin.metainfo.xml)
release=$(grep -m1 -o '<release [^>]*>' <<<"$metainfo")
[ "$release" = "<release version=\"$v\" date=\"$date\"/>" ] || fail "the package's newest AppStream release is $release"

for exe in "shulin-$v-win64.exe" "shulin-$v-win64-setup.exe"; do
    versions=$(python3 "$here/pe_version.py" "$exe")
    want="fixed.file=$v.0
fixed.product=$v.0
FileVersion=$v
ProductVersion=$v"
    [ "$exe" = "shulin-$v-win64.exe" ] && want+="
manifest=$v.0"
    [ "$versions" = "$want" ] || fail "$exe carries the versions
$versions
and not
$want"
done

# The site, read from the zip: one folder, the manifest's version, the service worker's, the
# page's, and every file that the worker keeps.
python3 - "shulin-$v-web.zip" "shulin-$v-web" "$v" <<'EOF' || fail "the zipped site is not the release's"
import json, re, sys, zipfile
zip_file, folder, version = sys.argv[1:]
names = zipfile.ZipFile(zip_file).namelist()
files = [n for n in names if not n.endswith('/')]
outside = [n for n in names if not n.startswith(folder + '/')]
if outside:
    sys.exit(f'outside the folder {folder}: {outside}')
read = lambda name: zipfile.ZipFile(zip_file).read(f'{folder}/{name}').decode('utf-8')
problems = []
manifest = json.loads(read('manifest.webmanifest'))
if manifest.get('version') != version:
    problems.append(f'the manifest names version {manifest.get("version")}')
site = json.loads(re.search(r'^const SITE = (.*);$', read('sw.js'), re.M).group(1))
if not re.fullmatch(re.escape(version) + r'-[0-9a-f]{16}', site['version']):
    problems.append(f'the service worker is of version {site["version"]}')
kept = {f'{folder}/{name}' for name in site['files'] if name != './'}
if kept - set(files):
    problems.append(f'the service worker keeps files that are not there: {sorted(kept - set(files))}')
if f'<meta name="version" content="{version}">' not in read('index.html'):
    problems.append('index.html does not name the version')
if problems:
    sys.exit('; '.join(problems))
EOF
grep -qF "<meta name=\"version\" content=\"$v\">" "shulin-$v.html" || fail "shulin-$v.html does not name version $v"

# ---- the release note ------------------------------------------------------------------------

notes="shulin-$v-release-notes.md"
[ "$(head -1 "$notes")" = "# 数林小径 $v（$date）" ] || fail "$notes begins with \"$(head -1 "$notes")\""
section=$(awk -v h="## [$v] - $date" '$0 == h { inside = 1; next } inside && (/^## \[/ || /^\[[^]]*\]: /) { exit } inside' "$changelog")
while IFS= read -r line; do
    [ -z "$line" ] || grep -qxF -- "$line" "$notes" || fail "$notes lacks the changelog's line: $line"
done <<<"$section"
for file in $(grep -vx "SHA256SUMS\|$notes" <<<"$found"); do
    grep -qF "| $file |" "$notes" || fail "$notes does not say what $file is for"
done

echo "release artefacts: $(wc -l <<<"$found") files of $v, each carrying it, with matching checksums"
