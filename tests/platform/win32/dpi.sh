#!/usr/bin/env bash
# Runs the DPI tests under Wine once at each of 96, 120, 144 and 192 dpi: before each run the
# prefix's LogPixels (HKCU\Control Panel\Desktop) is set to it, which Wine reads when a process
# starts.  The prefix is the tests' own, so that no other test sees the changed DPI.
#   dpi.sh WINE-RUN PREFIX PROGRAM.exe
set -euo pipefail
[ $# -eq 3 ] || { echo "usage: dpi.sh WINE-RUN PREFIX PROGRAM.exe" >&2; exit 2; }
wine_run=$1 prefix=$2 program=$3
status=0
for dpi in 96 120 144 192; do
    "$wine_run" "$prefix" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null
    echo "==== $dpi dpi"
    SHULIN_TEST_DPI=$dpi "$wine_run" "$prefix" "$program" || { echo "dpi: the tests failed at $dpi dpi" >&2; status=1; }
done
exit $status
