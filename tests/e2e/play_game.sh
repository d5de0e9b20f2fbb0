#!/bin/sh
# Plays the sample game's whole road under Xvfb with real input: past the splash to the main
# menu, creates a player by typing a name, sets the music volume on its slider and the full
# screen on its check box, plays the first cafe to a win, sees the second start, pauses it and
# goes back to the menu, and quits there. Then it starts the game a second time and sees the
# player, the volume and the window mode come back from "pref.dat". Each step is checked on a
# picture of the window; with ZK_E2E_PICTURES set to a folder, the pictures of the screens are
# kept there (the README shows them). $1: the executable.
set -eu
. "$(cd "$(dirname "$0")" && pwd)/support/session.sh"

# A 1024x768 screen: the game's full screen then shows exactly its window.
start_display 1024x768

# Keeps the last picture of the window under the name $1 when pictures are asked for.
keep() {
    [ -n "${ZK_E2E_PICTURES:-}" ] || return 0
    mkdir -p "$ZK_E2E_PICTURES"
    cp "$work/shot.png" "$ZK_E2E_PICTURES/$1.png"
}

# True when the menu's buttons have slid in $1 times since the game started.
menu_shown() {
    [ "$(grep -cF "WriteLog: menu buttons in place" "$work/stderr")" -eq "$1" ]
}

# Colours of the sample's pictures (sample/make_images.sh).
button="160 108 46"      # a menu button, darkened while the mouse is elsewhere
thumb="244 194 122"      # a slider's thumb
tick="64 192 96"         # the check box's tick
panel="20 27 40"         # a panel's ground
wall1="107 66 38"        # the first cafe's wall; the second is tinted
wall2="91 59 38"
hand="244 194 122"       # the hand cursor's fill, and the arrow's
arrow="255 244 220"

# Past the two splash pages (a click skips each) to the menu, whose buttons slide in.
to_menu() {
    wait_for 30 pixel_near 20 20 20 26 60 || fail "the splash's first page never showed: $(pixel 20 20)"
    # Its words are a text of cfg\loc.xml on the page.
    wait_for 5 has_colour 0 290 1024 100 "#e8d9a8" 2000 || fail "the splash's first page shows no studio name"
    click 512 700
    wait_for 10 pixel_near 20 20 42 20 8 || fail "a click did not bring the second page: $(pixel 20 20)"
    # It slides in from the left, the mouse locked out until it is there.
    wait_for 10 pixel_near 1000 20 42 20 8 || fail "the second page did not slide in: $(pixel 1000 20)"
    click 512 700
    wait_for 30 logged "level menu ready" || fail "the menu never loaded"
    wait_for 10 menu_shown "$1" || fail "the menu's buttons did not slide in"
    wait_for 5 pixel_near 420 515 $button || fail "the menu's Quit button is not in place: $(pixel 420 515)"
}

start_game "$1"
to_menu 1
shot && keep menu
crop 312 190 400 40 "$work/nobody.png"

# Under the mouse a button lights up and the cursor turns into the hand; away from it, the arrow.
xdotool mousemove --window "$window" 512 305
wait_for 5 pixel_near 420 305 200 135 58 || fail "Play does not light up under the mouse: $(pixel 420 305)"
wait_for 5 pixel_near 516 317 $hand 12 || fail "no hand cursor over Play: $(pixel 516 317)"
xdotool mousemove --window "$window" 100 700
wait_for 5 pixel_near 104 712 $arrow 12 || fail "no arrow cursor away from the buttons: $(pixel 104 712)"
wait_for 5 pixel_near 420 305 $button || fail "Play stays lit: $(pixel 420 305)"

# The player screen: type a name into the edit field, Enter creates the profile; the list
# shows it selected. A second player is made, the first selected again and the second
# deleted; the menu greets the first through its key text.
click 512 375
wait_for 10 pixel_near 250 250 $panel 12 || fail "the player screen did not open: $(pixel 250 250)"
xdotool type --delay 60 "Ada"
xdotool key Return
wait_for 10 logged "player created: Ada" || fail "Enter in the name field did not create the player"
wait_for 5 pixel_near 270 274 244 194 122 30 || fail "the list does not show the new player selected: $(pixel 270 274)"
# A second player, then the first chosen again on the list, and the second deleted.
xdotool type --delay 60 "Bob"
xdotool key Return
wait_for 10 logged "player created: Bob" || fail "the second player was not created"
click 300 273
wait_for 5 pixel_near 270 274 244 194 122 30 || fail "a click on the first line did not select it: $(pixel 270 274)"
click 682 285
wait_for 10 logged "player selected: Ada" || fail "Select did not make the first player current"
shot && keep players
click 300 292
wait_for 5 pixel_near 270 293 244 194 122 30 || fail "a click on the second line did not select it: $(pixel 270 293)"
click 682 355
wait_for 10 logged "player deleted" || fail "Delete did not delete the second player"
click 512 585
wait_for 10 pixel_near 420 515 $button || fail "Back did not bring the menu back: $(pixel 420 515)"
crop 312 190 400 40 "$work/ada.png"
differ "$work/nobody.png" "$work/ada.png" 50 || fail "the menu does not show the player's name"

# The options: the music slider at 40 %, then the full screen.
click 512 445
wait_for 10 pixel_near 250 250 $panel 12 || fail "the options did not open: $(pixel 250 250)"
click 370 314
wait_for 10 logged "music_master 40" || fail "the music slider did not set the volume"
wait_for 5 pixel_near 370 310 $thumb || fail "the slider's thumb is not under the click: $(pixel 370 310)"
click 288 456
wait_for 10 logged "full screen 1" || fail "the check box did not switch to the full screen"
wait_for 5 pixel_near 288 456 $tick || fail "the check box shows no tick: $(pixel 288 456)"
shot && keep options
click 512 585
wait_for 10 pixel_near 420 515 $button || fail "Back did not close the options: $(pixel 420 515)"

# The first cafe opens with its tutorial; a click on it starts the day.
click 512 305
# Its machine's hum, a sound item, plays, and the cafe's tune takes over from the menu's.
wait_for 30 logged "level cafe1 started, machine playing 1" || fail "the first cafe never started with its machine humming"
logged "music theme" && logged "music cafe_tune" || fail "the music did not change from the menu's to the cafe's"
wait_for 10 pixel_near 260 450 $panel 12 || fail "no tutorial over the first cafe: $(pixel 260 450)"
shot && keep tutorial
click 512 400
wait_for 10 logged "tutorial closed" || fail "a click did not close the tutorial"

# Guests take the seats in turn; a click on each serves them: a coin, and the money shows.
# Meanwhile the time bar runs down.
crop 20 46 330 26 "$work/money0.png"
crop 360 24 308 28 "$work/bar0.png"
seat=0
for colour in "48 96 208" "144 64 176" "32 160 160"; do
    x=$((150 + 200 * seat))
    wait_for 30 pixel_near $x 470 $colour 30 || fail "no guest came to seat $seat: $(pixel $x 470)"
    [ "$seat" -eq 1 ] && shot && keep cafe
    click $x 470
    seat=$((seat + 1))
    wait_for 10 logged "served seat $((seat - 1)), money $((seat * 10))" || fail "a click did not serve the guest at seat $((seat - 1))"
    if [ "$seat" -eq 1 ]; then
        crop 20 46 330 26 "$work/money1.png"
        differ "$work/money0.png" "$work/money1.png" 20 || fail "the money text did not change"
        # The coffee machine's steam, a particle system, keeps moving.
        crop 850 220 140 140 "$work/steam0.png"
        sleep 0.3
        crop 850 220 140 140 "$work/steam1.png"
        differ "$work/steam0.png" "$work/steam1.png" 20 || fail "no steam rises from the machine"
    fi
done
wait_for 10 logged "level cafe1 won" || fail "the goal of the first cafe was not reached"
crop 360 24 308 28 "$work/bar1.png"
differ "$work/bar0.png" "$work/bar1.png" 20 || fail "the time bar did not run down"

# The win loads the second cafe, a tinted room without a tutorial.
wait_for 30 logged "level cafe2 started" || fail "the second cafe never started"
wait_for 10 pixel_near 20 300 $wall2 6 || fail "the second cafe is not on the screen: $(pixel 20 300)"
shot && keep level2

# Its pause panel sets the escape menu; from there back to the menu, and Quit ends the game.
click 904 45
wait_for 10 logged "paused" || fail "the pause button did not answer"
wait_for 5 pixel_near 260 450 $panel 16 || fail "the pause panel is not up: $(pixel 260 450)"
shot && keep pause
click 512 465
wait_for 30 menu_shown 2 || fail "the pause panel's Menu did not bring the menu back"
click 512 515
wait_game
[ "$status" -eq 0 ] || fail "exit status $status"
logged "quit" || fail "the menu's Quit did not end the game"

# What the game kept in the player's file.
prefs=$(/usr/bin/python3.11 "$e2e_folder/support/read_pref.py" "$pref") || fail "pref.dat cannot be read"
for want in music_master=40 sfx_master=100 windowed=0 current=0 players=Ada; do
    echo "$prefs" | grep -qx "$want" || fail "pref.dat lacks $want: $(echo $prefs)"
done

# A second start takes the player, the volume and the full screen from "pref.dat".
start_game "$1" again
to_menu 1
logged "menu: player Ada, music 40, sound 100, full screen 1" ||
    fail "the second start did not bring back what the first chose: $(grep -F 'menu:' "$work/stderr")"
crop 312 190 400 40 "$work/ada_again.png"
differ "$work/ada.png" "$work/ada_again.png" 50 && fail "the menu does not greet the player again"
click 512 445
wait_for 10 pixel_near 370 310 $thumb || fail "the music slider did not come back at 40 %: $(pixel 370 310)"
pixel_near 288 456 $tick || fail "the full-screen box is not ticked: $(pixel 288 456)"
close_window
wait_game
[ "$status" -eq 0 ] || fail "exit status $status after the second start"
echo "PASS"
