#!/bin/sh
# The processor share of the sample game's first cafe, in a 1024x768 window under a private
# Xvfb: the game is pinned to one processor (2 unless ZK_BENCH_CPU says otherwise), played past
# the splash and the menu into the cafe, and its user and system time are read from /proc over
# three spans of ten seconds each while nobody serves the guests. Beside it, the share the X
# server spends showing the game's frames (Xvfb runs unpinned).
#   bench/cafe_cpu.sh build/bin/OrvelleJUX
set -eu
[ $# -eq 1 ] || { echo "usage: $0 path/to/OrvelleJUX" >&2; exit 2; }
game=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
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
fail() { echo "FAIL: $*" >&2; exit 1; }

Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb_pid=$!
tries=200
while [ ! -s "$work/display" ]; do
    tries=$((tries - 1)); [ "$tries" -gt 0 ] || fail "Xvfb did not start"; sleep 0.1
done
export DISPLAY=":$(cat "$work/display")" SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy
export HOME="$work/home" XDG_CONFIG_HOME="$work/home/.config" XDG_DATA_HOME="$work/home/.local/share"
mkdir -p "$HOME"
/usr/bin/python3.11 "$here/../tests/e2e/support/windowed_pref.py" "$XDG_DATA_HOME/Tarnwick Games/Orvelle JUX/pref.dat"
taskset -c "${ZK_BENCH_CPU:-2}" "$game" 2>"$work/stderr" &
game_pid=$!
window=$(timeout 30 xdotool search --sync --onlyvisible --pid "$game_pid" 2>/dev/null | head -n 1) || true
[ -n "$window" ] || fail "no window appeared"
logged() { grep -qF "WriteLog: $1" "$work/stderr"; }
# Clicks at ($1, $2) every 0.3 s until the log says $3 (or 30 s went by).
click_until() {
    tries=100
    while ! logged "$3"; do
        xdotool mousemove --window "$window" "$1" "$2" click 1 >/dev/null 2>&1 || true
        tries=$((tries - 1)); [ "$tries" -gt 0 ] || fail "no \"$3\" in the log"; sleep 0.3
    done
}
# A click skips each splash page; Play on the menu opens the first cafe, whose tutorial goes
# at a click.
click_until 512 700 "level menu ready"
tries=100
while ! logged "menu buttons in place"; do
    tries=$((tries - 1)); [ "$tries" -gt 0 ] || fail "the menu's buttons never came"; sleep 0.1
done
click_until 512 305 "level cafe1 started"
sleep 1
click_until 512 400 "tutorial closed"
sleep 2
ticks=$(getconf CLK_TCK)
busy() { awk '{ print $14 + $15 }' "/proc/$1/stat"; }
for span in 1 2 3; do
    before=$(busy "$game_pid"); server_before=$(busy "$xvfb_pid"); start=$(date +%s.%N)
    sleep 10
    after=$(busy "$game_pid"); server_after=$(busy "$xvfb_pid"); end=$(date +%s.%N)
    echo "$before $after $start $end $ticks $server_before $server_after" |
        awk -v span="$span" '{ printf "cafe span %d: %.1f%% of one processor, the X server %.1f%%\n", span,
                               100 * ($2 - $1) / $5 / ($4 - $3), 100 * ($7 - $6) / $5 / ($4 - $3) }'
done
