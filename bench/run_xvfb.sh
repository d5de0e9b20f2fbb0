#!/bin/sh
# Runs a benchmark program on one processor (2 unless ZK_BENCH_CPU says otherwise) with a
# private Xvfb display, so that it can open real windows. Arguments after the program go to it.
#   bench/run_xvfb.sh build/bench_scenes/SceneBench                  every scene, headless and windowed
#   bench/run_xvfb.sh build/bench_scenes/SceneBench --benchmark_filter=S3   one scene alone
#   bench/run_xvfb.sh build/bin/StartupBench                         start-up to the splash
# ZK_BENCH_WRAP is put before the pinned program (a profiler, say).
set -eu
[ $# -ge 1 ] || { echo "usage: $0 program [arguments...]" >&2; exit 2; }
program=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
shift
[ -x "$program" ] || { echo "$program is missing: build it first" >&2; exit 1; }
work=$(mktemp -d)
xvfb_pid=
cleanup() {
    [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT
# The display picks a free number and writes it to descriptor 3; -noreset keeps it taking
# connections when a program has closed its last one.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset 3>"$work/display" 2>/dev/null &
xvfb_pid=$!
tries=200
while [ ! -s "$work/display" ]; do
    tries=$((tries - 1))
    [ "$tries" -gt 0 ] || { echo "Xvfb did not start" >&2; exit 1; }
    sleep 0.1
done
DISPLAY=":$(cat "$work/display")" SDL_VIDEODRIVER=x11 SDL_AUDIODRIVER=dummy \
    ${ZK_BENCH_WRAP:-} taskset -c "${ZK_BENCH_CPU:-2}" "$program" "$@"
