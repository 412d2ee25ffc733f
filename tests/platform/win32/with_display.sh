#!/usr/bin/env bash
# Runs a command in an X server of its own (Xvfb), with openbox as the window manager when
# --wm is given, and ends both afterwards.  The command's exit code is the script's.  The screen
# is 1024x768, or --screen's size (WIDTHxHEIGHT).
#   with_display.sh [--screen SIZE] [--wm] COMMAND [ARGUMENTS...]
set -euo pipefail

wm=
screen=1024x768
[ "${1:-}" = --screen ] && { screen=$2; shift 2; }
[ "${1:-}" = --wm ] && { wm=1; shift; }
work=$(mktemp -d "${TMPDIR:-/tmp}/shulin-display.XXXXXX")
xvfb_pid= wm_pid=
finish() {
    [ -z "$wm_pid" ] || kill "$wm_pid" 2>/dev/null || true
    [ -z "$xvfb_pid" ] || kill $xvfb_pid 2>/dev/null || true
    wait 2>/dev/null || true
    rm -rf "$work"
}
trap finish EXIT

# Where an X server of another file-system namespace already listens on the number that Xvfb
# takes, the display may not open; that Xvfb is left running to hold the number, and the next
# one takes another.  (-noreset: the check that opens and closes the display must not set the
# server resetting under the next client.)
for attempt in 1 2 3 4 5; do
    rm -f "$work/display"
    Xvfb -displayfd 3 -screen 0 "${screen}x24" -nolisten tcp -noreset 3>"$work/display" 2>"$work/xvfb.log" &
    xvfb_pid="$xvfb_pid $!"
    for _ in $(seq 100); do
        [ -s "$work/display" ] && break
        kill -0 "${xvfb_pid##* }" 2>/dev/null || { echo "with_display: Xvfb ended: $(tail -3 "$work/xvfb.log")" >&2; exit 1; }
        sleep 0.1
    done
    [ -s "$work/display" ] || { echo "with_display: Xvfb reported no display" >&2; exit 1; }
    export DISPLAY=":$(head -1 "$work/display")"
    if xdpyinfo >/dev/null 2>&1; then
        break
    fi
    [ "$attempt" -lt 5 ] || { echo "with_display: no X server of our own: $(tail -3 "$work/xvfb.log")" >&2; exit 1; }
done

if [ -n "$wm" ]; then
    openbox --sm-disable >"$work/openbox.log" 2>&1 &
    wm_pid=$!
    sleep 0.5
fi

status=0
"$@" || status=$?
exit $status
