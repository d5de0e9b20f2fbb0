#!/bin/sh
# Runs the scene benchmark on one processor (2 unless ZK_BENCH_CPU says otherwise), headless and
# through the window presenter on a private Xvfb display. Arguments go to the benchmark program,
# e.g. --benchmark_filter=S3 for one scene alone.
#   bench/run_scenes.sh [build folder] [benchmark arguments...]
set -eu
build=${1:-build}
[ $# -gt 0 ] && shift
program=$(cd "$build/bench_scenes" && pwd)/SceneBench
[ -x "$program" ] || { echo "build SceneBench first: $program is missing" >&2; exit 1; }
work=$(mktemp -d)
xvfb_pid=
cleanup() {
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>/dev/null &
xvfb_pid=$!
tries=200
while [ ! -s "$work/display" ]; do
    tries=$((tries - 1))
    [ "$tries" -gt 0 ] || { echo "Xvfb did not start" >&2; exit 1; }
    sleep 0.1
done
DISPLAY=":$(cat "$work/display")" SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy \
    ${ZK_BENCH_WRAP:-} taskset -c "${ZK_BENCH_CPU:-2}" "$program" "$@"
