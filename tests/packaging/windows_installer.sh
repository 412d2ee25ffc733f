#!/usr/bin/env bash
# Makes the Windows installer of a build with cpack and goes through it as a family would, in a
# fresh Wine prefix, in the X server of DISPLAY with a window manager (with_display.sh --wm of
# tests/platform/win32 gives it one of its own): a silent install with the desktop shortcut, the
# files, the shortcuts and the entry of Programs and Features; installed again over it, the same;
# the installed program starts and ends with exit code 0; while it runs, the uninstaller refuses
# and leaves everything in place; a silent uninstall leaves no file, shortcut or registry key
# behind.  A second install without the desktop shortcut makes none, and its uninstall keeps a
# desktop file of the same name that the user made; installed again into another folder, the
# first folder goes.  Given an installer (of a release, say), it goes through that one instead,
# and BUILD_DIR is not read.
#
#   windows_installer.sh BUILD_DIR WORK_DIR VERSION OBJDUMP PROGRAM.exe [INSTALLER.exe]
set -euo pipefail

usage="usage: windows_installer.sh BUILD_DIR WORK_DIR VERSION OBJDUMP PROGRAM.exe [INSTALLER.exe]"
build=${1:?$usage} work=${2:?$usage} version=${3:?$usage} objdump=${4:?$usage} built_program=${5:?$usage}
installer=${6:-}
title="数林小径"
key='HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall\shulin'
step="starting"

fail() {
    echo "windows installer: FAILED while $step: $*" >&2
    exit 1
}

wine=${SHULIN_WINE:-/usr/lib/wine/wine64}
[ -x "$wine" ] || wine=$(command -v wine64 || command -v wine || true)
[ -n "$wine" ] || fail "no Wine found (./dev installs wine64)"
wineserver="${wine%/*}/wineserver"
[ -x "$wineserver" ] || wineserver=$(command -v wineserver || true)
for tool in cpack wmctrl iconv od; do
    command -v "$tool" >/dev/null || fail "$tool is missing (./dev installs it)"
done

rm -rf "$work"
mkdir -p "$work/home"
work=$(cd "$work" && pwd)

# Everything Wine does stays under WORK_DIR: the prefix, and the Unix home that Wine links the
# desktop to; no menu entries for the desktop of the machine.
export WINEPREFIX="$work/prefix" HOME="$work/home" WINEARCH=win64 WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
unset XDG_CONFIG_HOME XDG_DATA_HOME XDG_DESKTOP_DIR

program_pid=
finish() {
    local status=$?
    "$wineserver" -k 2>/dev/null || true
    wait 2>/dev/null || true
    [ $status -eq 0 ] || echo "windows installer: logs and the prefix are in $work" >&2
    exit $status
}
trap finish EXIT

# ---- the installer -----------------------------------------------------------------------

if [ -z "$installer" ]; then
    step="making the installer"
    cpack -G NSIS --config "$build/CPackConfig.cmake" -B "$work/package" >"$work/cpack.log" 2>&1 ||
        fail "cpack failed: $(tail -5 "$work/cpack.log")"
    installer="$work/package/shulin-$version-win64-setup.exe"
    [ -f "$installer" ] || fail "no $installer (made: $(cd "$work/package" && echo *.exe))"
fi
[ -f "$installer" ] || fail "no installer $installer"
installer=$(cd "$(dirname "$installer")" && pwd)/$(basename "$installer")
"$objdump" -f "$installer" | grep -q 'file format pei-x86-64' ||
    fail "the installer is not a 64-bit Windows program"

# What a teacher copies or downloads stays small: each within 1.5 MiB, the program stripped.
step="checking the sizes"
limit=$((3 * 1024 * 1024 / 2))
for file in "$built_program" "$installer"; do
    [ "$(stat -c %s "$file")" -le $limit ] || fail "${file##*/} takes $(stat -c %s "$file") bytes, over $limit"
done
if "$objdump" -f "$built_program" | grep -q 'HAS_SYMS\|HAS_DEBUG'; then
    fail "shulin.exe is not stripped"
fi

# ---- the X server's window manager, a fresh prefix ------------------------------------------

step="waiting for the window manager"
for _ in $(seq 100); do
    wmctrl -m >/dev/null 2>&1 && break
    sleep 0.1
done
wmctrl -m >/dev/null 2>&1 || fail "no window manager on DISPLAY=${DISPLAY:-}"

step="making a fresh Wine prefix"
"$wine" wineboot -i >"$work/wineboot.log" 2>&1 || fail "wineboot failed: $(tail -3 "$work/wineboot.log")"
"$wineserver" -w

# A Windows path of the prefix as a Unix path; a variable of the user's environment.
unix_path() { "$wine" winepath -u "$1" 2>/dev/null | tr -d '\r'; }
user_var() { "$wine" cmd /c echo "%$1%" 2>/dev/null | tr -d '\r\n'; }
localappdata=$(user_var LOCALAPPDATA)
appdata=$(user_var APPDATA)
userprofile=$(user_var USERPROFILE)
[ -n "$localappdata" ] && [ -n "$appdata" ] && [ -n "$userprofile" ] || fail "Wine names no user folders"
win_dir="$localappdata\\Programs\\$title"
dir=$(unix_path "$win_dir")
startmenu=$(unix_path "$appdata\\Microsoft\\Windows\\Start Menu\\Programs\\$title")
desktop=$(unix_path "$userprofile\\Desktop")
[ -d "$desktop" ] || fail "no desktop folder at $desktop"

# Every file and folder of the prefix and of the home folder but the temporary ones, and every
# registry key; compared before the install and after the uninstall.
snapshot() {
    "$wineserver" -w
    {
        find "$WINEPREFIX/drive_c" "$HOME" -path '*/[Tt]emp' -prune -o -print
        cat "$WINEPREFIX/user.reg" "$WINEPREFIX/system.reg" | sed -n 's/^\(\[.*\]\).*/\1/p'
    } | LC_ALL=C sort
}
snapshot >"$work/before.txt"

# The registry entry as text, or nothing when the key is missing.
entry() {
    local file="$WINEPREFIX/drive_c/windows/temp/entry.reg"
    rm -f "$file"
    "$wine" reg export "$key" 'C:\windows\temp\entry.reg' /y >/dev/null 2>&1 || return 0
    iconv -f UTF-16 -t UTF-8 "$file" | tr -d '\r'
}

# The bytes of a file, or of a text in UTF-16 (as shortcuts hold paths), in hexadecimal.
hex_of_file() { od -An -tx1 -v "$1" | tr -d ' \n'; }
hex_utf16() { printf '%s' "$1" | iconv -f UTF-8 -t UTF-16LE | od -An -tx1 -v | tr -d ' \n'; }

# ---- install with the desktop shortcut ----------------------------------------------------

step="installing silently with /DESKTOP"
"$wine" "$installer" /S /DESKTOP >"$work/install.log" 2>&1 || fail "the installer ended with $?"

step="checking the installed files"
[ "$(ls "$dir" 2>/dev/null | LC_ALL=C sort | tr '\n' ' ')" = "Uninstall.exe shulin.exe " ] ||
    fail "$dir holds: $(ls -A "$dir" 2>&1 | tr '\n' ' ')"
cmp -s "$dir/shulin.exe" "$built_program" || fail "the installed shulin.exe differs from the built one"

step="checking the shortcuts"
[ "$(ls "$startmenu" 2>/dev/null | LC_ALL=C sort | tr '\n' '|')" = "卸载$title.lnk|$title.lnk|" ] ||
    fail "the Start-menu folder $startmenu holds: $(ls -A "$startmenu" 2>&1 | tr '\n' ' ')"
[ -f "$desktop/$title.lnk" ] || fail "no desktop shortcut $desktop/$title.lnk"
for lnk in "$startmenu/$title.lnk:shulin.exe" "$desktop/$title.lnk:shulin.exe" "$startmenu/卸载$title.lnk:Uninstall.exe"; do
    target=${lnk##*:} lnk=${lnk%:*}
    bytes=$(hex_of_file "$lnk")
    [[ $bytes == *"$(hex_utf16 "$win_dir")"* && $bytes == *"$(hex_utf16 "$target")"* ]] ||
        fail "$lnk does not lead to $target in $win_dir"
done

step="checking the entry of Programs and Features"
text=$(entry)
[ -n "$text" ] || fail "no registry key $key"
win_dir_reg=${win_dir//\\/\\\\}
for line in "\"DisplayName\"=\"$title\"" "\"Publisher\"=\"小禾工作室\"" "\"DisplayVersion\"=\"$version\"" \
        "\"DisplayIcon\"=\"$win_dir_reg\\\\shulin.exe,0\"" "\"InstallLocation\"=\"$win_dir_reg\"" \
        "\"UninstallString\"=\"\\\"$win_dir_reg\\\\Uninstall.exe\\\"\""; do
    grep -qxF "$line" <<<"$text" || fail "the entry lacks $line; it is:
$text"
done
size_kib=$((16#$(sed -n 's/^"EstimatedSize"=dword://p' <<<"$text")))
program_kib=$((($(stat -c %s "$dir/shulin.exe") + 1023) / 1024))
[ "$size_kib" -ge "$program_kib" ] && [ "$size_kib" -lt $((program_kib * 2)) ] ||
    fail "the entry gives the size as $size_kib KiB, the program takes $program_kib KiB"
"$wine" reg query "${key/HKCU/HKLM}" >/dev/null 2>&1 && fail "the installer wrote an entry for all users"

step="installing silently again, over the first install"
# Without /DESKTOP: the first install's choice of a desktop shortcut stands.
"$wine" "$installer" /S >"$work/reinstall.log" 2>&1 || fail "the installer ended with $?"
[ -f "$desktop/$title.lnk" ] || fail "installing again took the desktop shortcut away"
[ "$(ls "$dir" | LC_ALL=C sort | tr '\n' ' ')" = "Uninstall.exe shulin.exe " ] || fail "$dir holds: $(ls -A "$dir" | tr '\n' ' ')"

# ---- the installed program ----------------------------------------------------------------

step="starting the installed program"
rm -f "$work/program.rc"
( set +e; "$wine" "$win_dir\\shulin.exe" >"$work/program.log" 2>&1; echo $? >"$work/program.rc" ) &
program_pid=$!
window=
for _ in $(seq 300); do
    window=$(wmctrl -l | sed -n "s/^\(0x[0-9a-f]*\) .* $title\$/\1/p" | head -1)
    [ -n "$window" ] && break
    [ -s "$work/program.rc" ] && fail "the program ended with $(cat "$work/program.rc") before its window showed"
    sleep 0.1
done
[ -n "$window" ] || fail "no window titled $title"

step="uninstalling while the program runs"
# In place (_?=), so that the exit code is the uninstaller's own.
rc=0
"$wine" "$win_dir\\Uninstall.exe" /S "_?=$win_dir" >"$work/uninstall-running.log" 2>&1 || rc=$?
[ "$rc" -ne 0 ] || fail "the uninstaller reported success"
[ -f "$dir/shulin.exe" ] && [ -f "$startmenu/$title.lnk" ] && [ -f "$desktop/$title.lnk" ] ||
    fail "the uninstaller removed part of the program"
[ -n "$(entry)" ] || fail "the uninstaller removed the entry of Programs and Features"

step="closing the installed program"
wmctrl -i -c "$window"
for _ in $(seq 300); do
    [ -s "$work/program.rc" ] && break
    sleep 0.1
done
[ -s "$work/program.rc" ] || fail "the program is still running"
[ "$(cat "$work/program.rc")" = 0 ] || fail "the program ended with $(cat "$work/program.rc")"
wait "$program_pid" || true

# ---- uninstall: nothing left ---------------------------------------------------------------

# The uninstaller copies itself to the temporary folder and returns at once; wineserver -w
# waits for that copy to finish.
step="uninstalling silently"
"$wine" "$win_dir\\Uninstall.exe" /S >"$work/uninstall.log" 2>&1 || fail "the uninstaller ended with $?"
"$wineserver" -w
[ ! -e "$dir" ] || fail "$dir is still there: $(ls -A "$dir" | tr '\n' ' ')"
[ ! -e "$startmenu" ] || fail "the Start-menu folder is still there"
[ ! -e "$desktop/$title.lnk" ] || fail "the desktop shortcut is still there"
[ -z "$(entry)" ] || fail "the registry key $key is still there"
snapshot >"$work/after.txt"
diff "$work/before.txt" "$work/after.txt" >"$work/left.txt" || fail "the uninstall left these behind:
$(cat "$work/left.txt")"

# ---- without the desktop shortcut ---------------------------------------------------------

step="installing silently without /DESKTOP"
printf 'the user'"'"'s own\n' >"$desktop/$title.lnk"
"$wine" "$installer" /S >"$work/install2.log" 2>&1 || fail "the installer ended with $?"
[ "$(cat "$desktop/$title.lnk")" = "the user's own" ] || fail "the installer made a desktop shortcut unasked"
[ -f "$startmenu/$title.lnk" ] || fail "no Start-menu shortcut"

step="installing into another folder over the second install"
# The install in the first folder goes: nothing of it stays behind unknown to the entry.
other_win="C:\\$title"
other=$(unix_path "$other_win")
"$wine" "$installer" /S "/D=$other_win" >"$work/install3.log" 2>&1 || fail "the installer ended with $?"
[ ! -e "$dir" ] || fail "the first folder $dir is still there: $(ls -A "$dir" | tr '\n' ' ')"
[ "$(ls "$other" 2>/dev/null | LC_ALL=C sort | tr '\n' ' ')" = "Uninstall.exe shulin.exe " ] ||
    fail "$other holds: $(ls -A "$other" 2>&1 | tr '\n' ' ')"
grep -qxF "\"InstallLocation\"=\"${other_win//\\/\\\\}\"" <<<"$(entry)" || fail "the entry does not name $other_win"
[[ $(hex_of_file "$startmenu/$title.lnk") == *"$(hex_utf16 "$other_win")"* ]] ||
    fail "the Start-menu shortcut does not lead into $other_win"

step="uninstalling the second install"
"$wine" "$other_win\\Uninstall.exe" /S >"$work/uninstall2.log" 2>&1 || fail "the uninstaller ended with $?"
"$wineserver" -w
[ -f "$desktop/$title.lnk" ] || fail "the uninstaller deleted a desktop file it had not made"
rm "$desktop/$title.lnk"
snapshot >"$work/after2.txt"
diff "$work/before.txt" "$work/after2.txt" >"$work/left.txt" || fail "the uninstall left these behind:
$(cat "$work/left.txt")"

echo "windows installer: $(stat -c %s "$installer") bytes; installs for the user alone, the program runs, the uninstall leaves nothing"
