#!/usr/bin/env bash
# Installs a Debian package with dpkg and removes it again, as `apt install` and `apt purge`
# would on this machine, but into a root of its own: dpkg's database there starts as a copy of
# the machine's, so that the package's Depends are checked against what is installed and its
# files against those of the installed packages, and nothing of the machine changes.  The package must install with no dependency left unmet and
# no file of another package overwritten, every file of it must land, the installed program must
# go the pupil's way (tests/e2e/pupil_run.sh), and the removal must leave the root and the
# database as they were.
#
#   deb_install.sh PACKAGE.deb WORK_DIR
set -euo pipefail

deb=${1:?usage: deb_install.sh PACKAGE.deb WORK_DIR}
work=${2:?usage: deb_install.sh PACKAGE.deb WORK_DIR}
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

fail() {
    echo "deb install: $*" >&2
    exit 1
}

[ -f "$deb" ] || fail "no package $deb"
deb=$(cd "$(dirname "$deb")" && pwd)/$(basename "$deb")
rm -rf "$work"
mkdir -p "$work"
work=$(cd "$work" && pwd)
admin="$work/dpkg" root="$work/root"
mkdir -p "$admin/info" "$admin/updates" "$admin/triggers" "$root"
# The machine's packages and their files: a file of the package that another package owns is
# an error, as it would be on the machine.
cp /var/lib/dpkg/status "$admin/status"
cp /var/lib/dpkg/info/*.list "$admin/info/"
cp "$admin/status" "$work/status.before"
dpkg_() { dpkg --admindir="$admin" --instdir="$root" --log="$work/dpkg.log" --force-not-root "$@"; }

package=$(dpkg-deb -f "$deb" Package)
dpkg_ --install "$deb" >"$work/install.log" 2>&1 || fail "dpkg --install failed: $(cat "$work/install.log")"
grep -qi 'warning\|overwrit' "$work/install.log" && fail "dpkg warned: $(cat "$work/install.log")"
status=$(dpkg-query --admindir="$admin" -W -f='${Status} ${Version}' "$package")
[ "$status" = "install ok installed $(dpkg-deb -f "$deb" Version)" ] || fail "after the install dpkg reports \"$status\""

# Every file of the package in the root, and nothing else.
expected=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ { print $NF }' | sed 's|^\./||' | LC_ALL=C sort)
installed=$(cd "$root" && find . -type f -o -type l | sed 's|^\./||' | LC_ALL=C sort)
[ "$installed" = "$expected" ] || fail "the root holds other files than the package:
$(diff <(echo "$expected") <(echo "$installed") || true)"

# The installed program, with the machine's libraries that the Depends line named.
bash "$here/../e2e/pupil_run.sh" "$root/usr/bin/shulin" --work "$work/pupil_run" >"$work/pupil_run.log" 2>&1 ||
    fail "the installed program failed the pupil's way: $(tail -20 "$work/pupil_run.log")"

dpkg_ --purge "$package" >"$work/purge.log" 2>&1 || fail "dpkg --purge failed: $(cat "$work/purge.log")"
left=$(cd "$root" && find . -mindepth 1 | sed 's|^\./||')
[ -z "$left" ] || fail "the removal left behind: $left"
diff "$work/status.before" "$admin/status" >"$work/status.diff" ||
    fail "dpkg's database differs from before the install: $(cat "$work/status.diff")"

echo "deb install: $(basename "$deb") installs, runs the pupil's way and purges to nothing"
