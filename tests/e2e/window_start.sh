#!/bin/sh
# Starts the real program under Xvfb from a folder that is not its own, sees its 1024x768
# window come up and its loop keep running on the sample data, asks the window to close and
# expects a clean exit. $1: the executable.
set -eu
exe=$(readlink -f "$1")
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
xvfb_pid=
game_pid=

cleanup() {
    [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null || true
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

fail() {
    echo "FAIL: $*" >&2
    [ -f "$work/stderr" ] && sed 's/^/  program: /' "$work/stderr" >&2
    exit 1
}

# Waits up to $1 seconds for the command after it to succeed.
wait_for() {
    limit=$(($1 * 10))
    shift
    while ! "$@" >/dev/null 2>&1; do
        limit=$((limit - 1))
        [ "$limit" -gt 0 ] || return 1
        sleep 0.1
    done
}

# A display of our own; Xvfb picks a free number and writes it to fd 3.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb_pid=$!
wait_for 20 test -s "$work/display" || fail "Xvfb did not start"
export DISPLAY=":$(cat "$work/display")"

# The player's folders and the working folder are fresh and not the executable's.
mkdir -p "$work/home" "$work/elsewhere"
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share"
export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy
cd "$work/elsewhere"
"$exe" 2>"$work/stderr" &
game_pid=$!

window=$(timeout 30 xdotool search --sync --onlyvisible --pid "$game_pid" 2>/dev/null | head -n 1) || true
[ -n "$window" ] || fail "no window appeared"
geometry=$(xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: *//p')
[ "$geometry" = "1024x768" ] || fail "window is $geometry, not 1024x768"
title=$(xdotool getwindowname "$window")
[ "$title" = "Orvelle JUX" ] || fail "window title is '$title'"

# The packs were found from this folder: the loading thread ran and handed over.
wait_for 30 grep -q "Resource Loading Time: " "$work/stderr" || fail "resources never finished loading"
import -window "$window" "$work/shot.png" || fail "the window could not be captured"
size=$(identify -format '%wx%h' "$work/shot.png")
[ "$size" = "1024x768" ] || fail "captured $size, not 1024x768"

# Still running its loop some time later.
sleep 2
kill -0 "$game_pid" 2>/dev/null || fail "the program ended by itself"

# A close of the window goes through the loop and ends the program cleanly.
python3.11 "$here/send_close.py" "$window" || fail "could not send the close request"
# A watchdog ends a program that does not stop; its exit status then tells.
(sleep 30; kill "$game_pid") >/dev/null 2>&1 &
watchdog=$!
status=0
wait "$game_pid" || status=$?
kill "$watchdog" 2>/dev/null || true
game_pid=
[ "$status" -eq 0 ] || fail "exit status $status"
[ -f "$XDG_CONFIG_HOME/Tarnwick Games/Orvelle JUX/settings.ini" ] || fail "no settings written"
echo "PASS"
