#!/usr/bin/env bash
# Makes a release of 数林小径 from three built trees, each named with the version of the project:
#   shulin-VERSION-win64-setup.exe   the Windows installer (cpack -G NSIS of the Windows tree)
#   shulin-VERSION-win64.exe         the Windows program alone
#   shulin_VERSION_ARCH.deb          the Debian package (cpack -G DEB of the Linux tree)
#   shulin-VERSION-web.zip           the browser version's site, in a folder shulin-VERSION-web/
#   shulin-VERSION.html              the browser version in one file
#   shulin-VERSION-release-notes.md  the section of VERSION in CHANGELOG.md and what each file is for
#   SHA256SUMS                       the checksums of all the others, for sha256sum -c
# DIST is emptied first.  The trees must be built (./dev release builds them) for use: no
# sanitizers, and all three of the same version, with a dated section in CHANGELOG.md.
#
#   release.sh LINUX_BUILD WINDOWS_BUILD WEB_BUILD DIST
set -euo pipefail

usage="usage: release.sh LINUX_BUILD WINDOWS_BUILD WEB_BUILD DIST"
linux=${1:?$usage} windows=${2:?$usage} web=${3:?$usage} dist=${4:?$usage}
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)

fail() {
    echo "release: $*" >&2
    exit 1
}

# A variable of a tree's CMake cache.
cached() { sed -n "s/^$2:[A-Z]*=//p" "$1/CMakeCache.txt"; }

for tree in "$linux" "$windows" "$web"; do
    [ -f "$tree/CMakeCache.txt" ] || fail "$tree is not a configured build tree"
    [ "$(cached "$tree" SHULIN_SANITIZE)" != ON ] || fail "$tree is a sanitizer build"
done
version=$(cached "$linux" CMAKE_PROJECT_VERSION)
[[ $version =~ ^[0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "$linux has no project version (found \"$version\")"
for tree in "$windows" "$web"; do
    [ "$(cached "$tree" CMAKE_PROJECT_VERSION)" = "$version" ] ||
        fail "$tree is of version $(cached "$tree" CMAKE_PROJECT_VERSION), $linux of $version: build both again"
done

# The section of the version in CHANGELOG.md: from its heading to the next heading of a version
# or the links at the end, without the blank lines around it.
changelog="$root/CHANGELOG.md"
heading=$(grep -E "^## \[${version//./\\.}\] - [0-9]{4}-[0-9]{2}-[0-9]{2}\$" "$changelog" || true)
[ -n "$heading" ] || fail "CHANGELOG.md has no section \"## [$version] - YYYY-MM-DD\""
date=${heading##* - }
notes=$(awk -v heading="$heading" '
    $0 == heading { inside = 1; next }
    inside && (/^## \[/ || /^\[[^]]*\]: /) { exit }
    inside { print }' "$changelog" | sed -e '/./,$!d' | sed -e ':a' -e '/^\n*$/{$d;N;ba' -e '}')
[ -n "$notes" ] || fail "the section of $version in CHANGELOG.md is empty"

work=$(mktemp -d "${TMPDIR:-/tmp}/shulin-release.XXXXXX")
trap 'rm -rf "$work"' EXIT
rm -rf "$dist"
mkdir -p "$dist"
dist=$(cd "$dist" && pwd)

# ---- Windows: the installer and the program ------------------------------------------------

cpack -G NSIS --config "$windows/CPackConfig.cmake" -B "$work/nsis" >"$work/nsis.log" 2>&1 ||
    fail "cpack -G NSIS failed: $(tail -5 "$work/nsis.log")"
cp "$work/nsis/shulin-$version-win64-setup.exe" "$dist/shulin-$version-win64-setup.exe"
cp "$windows/platform/win32/shulin.exe" "$dist/shulin-$version-win64.exe"

# ---- Linux: the Debian package ---------------------------------------------------------------

# Without dpkg-shlibdeps or file, cpack only warns and leaves the Depends line empty.
cpack -G DEB --config "$linux/CPackConfig.cmake" -B "$work/deb" >"$work/deb.log" 2>&1 ||
    fail "cpack -G DEB failed: $(tail -5 "$work/deb.log")"
! grep -qi warning "$work/deb.log" || fail "cpack -G DEB warned: $(grep -i -A2 warning "$work/deb.log")"
deb=shulin_${version}_$(dpkg --print-architecture).deb
[ -f "$work/deb/$deb" ] || fail "cpack made no $deb"
cp "$work/deb/$deb" "$dist/$deb"

# ---- the browser: the site as a zip, and the one file ---------------------------------------

[ -f "$web/site/index.html" ] && [ -f "$web/site/sw.js" ] && [ -f "$web/shulin.html" ] ||
    fail "$web holds no built site"
folder=shulin-$version-web
cp -r "$web/site" "$work/$folder"
# Every file with the release's date, in a stable order, so that the same site makes the same zip.
(cd "$work" && find "$folder" -type f | LC_ALL=C sort >files.txt &&
    cmake -E tar cf "$dist/$folder.zip" --format=zip --mtime="$date 00:00:00 UTC" --files-from=files.txt)
cp "$web/shulin.html" "$dist/shulin-$version.html"

# ---- the release note and the checksums ------------------------------------------------------

size() { echo "$(( ($(stat -c %s "$dist/$1") + 1023) / 1024 )) KiB"; }
cat >"$dist/shulin-$version-release-notes.md" <<EOF
# 数林小径 $version（$date）

## 这一版 / In this release

$notes

## 下载 / Downloads

| 文件 / File | 大小 / Size | 用途 / What it is for |
|---|---:|---|
| shulin-$version-win64-setup.exe | $(size "shulin-$version-win64-setup.exe") | Windows 7 SP1 到 11（64 位）的安装程序，不需要管理员权限。<br>The installer for 64-bit Windows 7 SP1 to 11; no administrator rights needed. |
| shulin-$version-win64.exe | $(size "shulin-$version-win64.exe") | 不用安装的 Windows 程序，可以直接运行，也可以放在 U 盘上。<br>The Windows program alone: runs as it is, from any folder or a USB stick. |
| $deb | $(size "$deb") | Debian 12 的软件包：\`sudo apt install ./$deb\`。<br>The package for Debian 12: \`sudo apt install ./$deb\`. |
| $folder.zip | $(size "$folder.zip") | 浏览器版网站：把 $folder 文件夹放到学校自己的网站上。<br>The browser version's site: put the folder $folder on a school's own web server. |
| shulin-$version.html | $(size "shulin-$version.html") | 整个程序在一个网页文件里，可以放在 U 盘上或用邮件发送，双击就能打开。<br>The whole program in one web page, for a USB stick or a mail; opens with a double click. |
| SHA256SUMS | | 校验和：\`sha256sum -c SHA256SUMS\`。<br>The checksums: \`sha256sum -c SHA256SUMS\`. |
EOF

(cd "$dist" && find . -maxdepth 1 -type f ! -name SHA256SUMS -printf '%f\n' | LC_ALL=C sort |
    xargs sha256sum >SHA256SUMS)

echo "release: $version into $dist"
