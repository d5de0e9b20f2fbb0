#!/bin/sh
# Starts the real program under Xvfb from a folder that is not its own, sees its 1024x768
# window come up and its loop keep running on the sample data, asks the window to close and
# expects a clean exit. $1: the executable.
set -eu
exe=$(readlink -f "$1")
. "$(dirname "$0")/support/session.sh"

start_display
start_game "$exe"
geometry=$(xdotool getwindowgeometry "$window" | sed -n 's/.*Geometry: *//p')
[ "$geometry" = "1024x768" ] || fail "window is $geometry, not 1024x768"
title=$(xdotool getwindowname "$window")
[ "$title" = "Orvelle JUX" ] || fail "window title is '$title'"

# The packs were found from that folder: the loading thread ran and handed over.
wait_for 30 grep -q "Resource Loading Time: " "$work/stderr" || fail "resources never finished loading"
shot || fail "the window could not be captured"
size=$(identify -format '%wx%h' "$work/shot.png")
[ "$size" = "1024x768" ] || fail "captured $size, not 1024x768"

# Still running its loop some time later.
sleep 2
kill -0 "$game_pid" 2>/dev/null || fail "the program ended by itself"

# A close of the window goes through the loop and ends the program cleanly.
close_window
wait_game
[ "$status" -eq 0 ] || fail "exit status $status"
[ -f "$XDG_CONFIG_HOME/Tarnwick Games/Orvelle JUX/settings.ini" ] || fail "no settings written"
echo "PASS"
