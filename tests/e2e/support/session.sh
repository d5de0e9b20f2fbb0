# Shared by the end-to-end tests (sourced, not run): a private X display, the game started
# from a fresh working folder with fresh player folders, and the helpers to wait, fail, close
# the window and collect the exit status. Everything is cleaned up when the test ends.

e2e_folder=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
xvfb_pid=
game_pid=
window=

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

# A display of our own; Xvfb picks a free number and writes it to fd 3. $1: the screen's size
# (1280x1024 unless told); with 1024x768 the game's full screen is its window, unscaled.
# -noreset: a server whose last client has gone resets and refuses connections meanwhile, and a
# test starts the game more than once.
start_display() {
    Xvfb -displayfd 3 -screen 0 "${1:-1280x1024}x24" -nolisten tcp -noreset 3>"$work/display" 2>/dev/null &
    xvfb_pid=$!
    wait_for 20 test -s "$work/display" || fail "Xvfb did not start"
    export DISPLAY=":$(cat "$work/display")"
}

# Starts the executable $1 from a folder that is not its own, with fresh player folders, and
# waits for its window (in $window). Its diagnostics go to $work/stderr. With $2 = "again" the
# player's folders of the last start are kept, and so is what the game wrote into them.
start_game() {
    mkdir -p "$work/home" "$work/elsewhere"
    export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share"
    export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy
    pref="$XDG_DATA_HOME/Tarnwick Games/Orvelle JUX/pref.dat"
    # A first start opens the full screen; the tests look at the 1024x768 window.
    [ "${2:-}" = again ] || /usr/bin/python3.11 "$e2e_folder/support/windowed_pref.py" "$pref"
    (cd "$work/elsewhere" && exec "$1" 2>"$work/stderr") &
    game_pid=$!
    window=$(timeout 30 xdotool search --sync --onlyvisible --pid "$game_pid" 2>/dev/null | head -n 1) || true
    [ -n "$window" ] || fail "no window appeared"
    # The window takes the mode the player chose before the resources load; a picture taken
    # while it changes could hold up both (see shot).
    wait_for 30 grep -q "Resource Loading Time: " "$work/stderr" || fail "resources never finished loading"
}

# Asks the window to close, as a window manager's close button does.
close_window() {
    /usr/bin/python3.11 "$e2e_folder/send_close.py" "$window" || fail "could not send the close request"
}

# Waits up to 30 seconds for the game to end and leaves its exit status in $status (143 when
# the wait ran out and the game had to be stopped).
wait_game() {
    (sleep 30; kill "$game_pid") >/dev/null 2>&1 &
    watchdog=$!
    status=0
    wait "$game_pid" || status=$?
    kill "$watchdog" 2>/dev/null || true
    game_pid=
}

# True when the game wrote the log line "WriteLog: $1" (a fixed string).
logged() {
    grep -qF "WriteLog: $1" "$work/stderr"
}

# Takes a picture of the window into $work/shot.png. ImageMagick's import can wait on a window
# that is being mapped again (the switch to the full screen) while it holds the X server, which
# stalls the game too; a try that takes too long is given up, which lets both go on.
shot() {
    for try in 1 2 3; do
        timeout 10 import -window "$window" "$work/shot.png" 2>/dev/null && return 0
    done
    return 1
}

# The colour of one window pixel as "r g b".
pixel() {
    shot || return 1
    convert "$work/shot.png" -format \
        "%[fx:int(255*p{$1,$2}.r)] %[fx:int(255*p{$1,$2}.g)] %[fx:int(255*p{$1,$2}.b)]" info:
}

# True when the pixel at $1 $2 is within $6 (20 unless told) of the colour r g b in $3 $4 $5.
pixel_near() {
    got=$(pixel "$1" "$2") || return 1
    echo "$got" | awk -v r="$3" -v g="$4" -v b="$5" -v tol="${6:-20}" '{
        d = $1 - r; if (d < 0) d = -d; m = d
        d = $2 - g; if (d < 0) d = -d; if (d > m) m = d
        d = $3 - b; if (d < 0) d = -d; if (d > m) m = d
        exit m <= tol ? 0 : 1 }'
}

# True when at least $6 pixels of the rectangle x y width height are within 15% of the colour
# $5 ("#rrggbb"): a text of that colour is drawn there.
has_colour() {
    shot || return 1
    n=$(convert "$work/shot.png" -crop "$3x$4+$1+$2" +repage -fuzz 15% -fill black +opaque "$5" \
        -fill white -opaque "$5" -format "%[fx:int(mean*w*h)]" info:) || return 1
    [ "$n" -ge "$6" ]
}

# Saves the rectangle x y width height of the window as the picture $5.
crop() {
    shot || return 1
    convert "$work/shot.png" -crop "$3x$4+$1+$2" +repage "$5"
}

# True when the pictures $1 and $2 differ in more than $3 pixels (by more than 10%).
differ() {
    n=$(compare -metric AE -fuzz 10% "$1" "$2" null: 2>&1) || true
    [ "${n%%.*}" -gt "$3" ] 2>/dev/null
}

click() {
    xdotool mousemove --window "$window" "$1" "$2" sleep 0.2 click 1
}
