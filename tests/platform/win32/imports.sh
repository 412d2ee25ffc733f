#!/usr/bin/env bash
# The program needs no DLL beyond those that Windows itself ships: every DLL that it imports is
# one of these.  It starts on Windows 7 SP1: it imports none of the DPI functions of later
# Windows, which it looks up when it runs.
#   imports.sh OBJDUMP PROGRAM.exe
set -euo pipefail
objdump=$1 program=$2
allowed=" advapi32.dll comctl32.dll gdi32.dll kernel32.dll msvcrt.dll ole32.dll oleacc.dll oleaut32.dll shell32.dll user32.dll version.dll "
dlls=$("$objdump" -p "$program" | sed -n 's/^[[:space:]]*DLL Name: //p' | tr 'A-Z' 'a-z')
[ -n "$dlls" ] || { echo "imports: no import table in $program" >&2; exit 1; }
status=0
for dll in $dlls; do
    [[ "$allowed" == *" $dll "* ]] || { echo "imports: $program needs $dll, which Windows does not ship" >&2; status=1; }
done
later=$("$objdump" -p "$program" | grep -owE 'GetDpiFor(Window|System|Monitor)|AdjustWindowRectExForDpi|GetSystemMetricsForDpi|SystemParametersInfoForDpi|(SetProcess|SetThread|GetThread)DpiAwarenessContext|EnableNonClientDpiScaling' | sort -u || true)
[ -z "$later" ] || { echo "imports: $program imports what Windows 7 lacks: $(echo $later)" >&2; status=1; }
[ $status -eq 0 ] && echo "imports: $(echo $dlls | wc -w) DLLs, all Windows' own: $(echo $dlls)"
exit $status
