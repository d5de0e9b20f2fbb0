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

# A display of our own; Xvfb picks a free number and writes it to fd 3.
start_display() {
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
    xvfb_pid=$!
    wait_for 20 test -s "$work/display" || fail "Xvfb did not start"
    export DISPLAY=":$(cat "$work/display")"
}

# Starts the executable $1 from a folder that is not its own, with fresh player folders, and
# waits for its window (in $window). Its diagnostics go to $work/stderr.
start_game() {
    mkdir -p "$work/home" "$work/elsewhere"
    export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share"
    export SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy
    # A first start opens the full screen; the tests look at the 1024x768 window.
    /usr/bin/python3.11 "$e2e_folder/support/windowed_pref.py" "$XDG_DATA_HOME/Tarnwick Games/Orvelle JUX/pref.dat"
    (cd "$work/elsewhere" && exec "$1" 2>"$work/stderr") &
    game_pid=$!
    window=$(timeout 30 xdotool search --sync --onlyvisible --pid "$game_pid" 2>/dev/null | head -n 1) || true
    [ -n "$window" ] || fail "no window appeared"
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
