#!/bin/sh
# Plays the sample game under Xvfb: skips the two splash pages with clicks, waits for the cafe
# level that the game module builds from script widgets, serves the cup with a click on its
# china (the order lamp turns from red to green on the screen), opens the pause panel (only its
# own widgets animate while the escape-menu flag is set) and closes it, then closes the window
# and expects the script's "Shutdown" to end the program with status 0. $1: the executable.
set -eu
. "$(cd "$(dirname "$0")" && pwd)/support/session.sh"

logged() {
    grep -q "WriteLog: $1" "$work/stderr"
}

# The colour of one window pixel as "r g b".
pixel() {
    import -window "$window" "$work/shot.png" 2>/dev/null || return 1
    convert "$work/shot.png" -format \
        "%[fx:int(255*p{$1,$2}.r)] %[fx:int(255*p{$1,$2}.g)] %[fx:int(255*p{$1,$2}.b)]" info:
}

# True when the pixel's colour is mostly $3: red, green, blue, or warm (the cafe's brown).
pixel_is() {
    got=$(pixel "$1" "$2") || return 1
    echo "$got" | awk -v want="$3" '{ r = $1; g = $2; b = $3;
        if (want == "red") ok = r > g + 80 && r > b + 80;
        else if (want == "green") ok = g > r + 80 && g > b + 80;
        else if (want == "blue") ok = b > r + 30 && b > g + 20;
        else if (want == "warm") ok = r > b + 20 && r > g;
        else if (want == "dark") ok = r < 90 && g < 90 && b < 110 && b >= r;
        exit ok ? 0 : 1 }'
}

# A checksum of the window's pixels in the rectangle x y width height.
region() {
    import -window "$window" "$work/region.png" 2>/dev/null || return 1
    convert "$work/region.png" -crop "$3x$4+$1+$2" +repage rgb:- | md5sum
}

# True when the rectangle changes within half a second: something in it turns.
turns() {
    before=$(region "$@") || return 1
    sleep 0.5
    after=$(region "$@") || return 1
    [ "$before" != "$after" ]
}

click() {
    xdotool mousemove --window "$window" "$1" "$2" sleep 0.2 click 1
}

start_display
start_game "$1"

# The splash's first page has a night-blue ground, its second a dark brown one.
wait_for 30 pixel_is 20 20 blue || fail "the splash's first page never showed: $(pixel 20 20)"
click 512 700
wait_for 10 pixel_is 20 20 warm || fail "a click did not bring the second page: $(pixel 20 20)"
click 512 700

# The level: the cafe wall, with the order lamp red.
wait_for 30 logged "level cafe ready" || fail "the level never loaded"
wait_for 10 pixel_is 20 300 warm || fail "the cafe is not on the screen: $(pixel 20 300)"
wait_for 5 pixel_is 848 168 red || fail "the order lamp is not red: $(pixel 848 168)"

# A click on the cup's china serves it: the lamp turns green and the count of cups served,
# a script text, changes.
score=$(region 700 40 300 30) || fail "no picture of the score"
click 502 445
wait_for 10 logged "cup served" || fail "the click on the cup did not reach the script"
wait_for 5 pixel_is 848 168 green || fail "the order lamp did not turn green: $(pixel 848 168)"
score_changed() { [ "$(region 700 40 300 30)" != "$score" ]; }
wait_for 5 score_changed || fail "the count of cups served did not change"

# The pause button raises the panel; a click on the panel puts it away.
click 110 64
wait_for 10 logged "paused" || fail "the pause button did not answer"
wait_for 5 pixel_is 320 270 dark || fail "the pause panel is not on the screen: $(pixel 320 270)"
# Under the escape menu only the panel's widgets are called each update: its clock hand turns,
# the steam above the cup (seen through the panel) stands still.
turns 472 344 80 80 || fail "the pause panel's clock hand does not turn"
! turns 480 290 64 50 || fail "the steam turns under the escape menu"
click 512 384
wait_for 10 logged "resumed" || fail "the pause panel did not answer"
wait_for 5 pixel_is 320 270 warm || fail "the pause panel stayed: $(pixel 320 270)"
wait_for 5 turns 480 290 64 50 || fail "the steam did not turn again"

# Closing the window asks the script, whose "Shutdown" ends the program.
close_window
wait_game
[ "$status" -eq 0 ] || fail "exit status $status"
logged "shutdown" || fail "the script's Shutdown was not called"
echo "PASS"
