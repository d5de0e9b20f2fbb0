#!/bin/sh
# SIGTERM and SIGINT reach the real program as close requests. The sample game answers the
# first by ending itself (status 0). A game whose "InitGame" sleeps in one long call, where no
# close request reaches it, ignores the first signal; the second ends the program: the sleeping
# script cannot be stopped, so some seconds later the program saves what the player keeps and
# ends itself (status 1). $1: the executable.
set -eu
exe=$(readlink -f "$1")
. "$(dirname "$0")/support/session.sh"
settings="$work/home/.config/Tarnwick Games/Orvelle JUX/settings.ini"

start_display
start_game "$exe"
wait_for 30 grep -q "Resource Loading Time: " "$work/stderr" || fail "resources never finished loading"
kill -TERM "$game_pid"
wait_game
[ "$status" -eq 0 ] || fail "SIGTERM: exit status $status"
[ -f "$settings" ] || fail "SIGTERM: no settings written"

# The same program and packs beside a game module of the test's own.
game="$work/game"
mkdir -p "$game/prog.dat"
cp "$exe" "$(dirname "$exe")"/*.pak "$game/"
cat >"$game/prog.dat/OrvelleJUX.py" <<'MODULE'
import os
import time


def InitGame(engine):
    open(os.environ["ZK_E2E_INIT_MARK"], "w").close()
    time.sleep(3600)


def Shutdown():
    pass
MODULE
export ZK_E2E_INIT_MARK="$work/init_started"
rm -f "$settings"
start_game "$game/OrvelleJUX"
# Clicks skip the splash pages; then the init thread runs "InitGame".
for _ in 1 2 3 4 5 6 7 8 9 10; do
    [ -f "$ZK_E2E_INIT_MARK" ] && break
    xdotool mousemove --window "$window" 200 200 click 1 2>/dev/null || true
    sleep 0.5
done
wait_for 20 test -f "$ZK_E2E_INIT_MARK" || fail "InitGame never ran"
kill -TERM "$game_pid"
sleep 1
kill -0 "$game_pid" 2>/dev/null || fail "the first signal ended the program while InitGame ran"
kill -INT "$game_pid"
wait_game
[ "$status" -eq 1 ] || fail "second signal: exit status $status"
grep -q "did not stop within" "$work/stderr" || fail "no diagnostic of the script that did not stop"
[ -f "$settings" ] || fail "second signal: no settings written"
echo "PASS"
