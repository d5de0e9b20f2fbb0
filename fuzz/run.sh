#!/bin/sh
# Runs fuzz targets on their seed corpora and dictionaries, in parallel, niced.
#   fuzz/run.sh BIN_DIR OUT_DIR SLOTS ARG... TARGET[:JOBS]...
# Each TARGET (xml, pak, image, bmfont, pref, effect, ui, level) runs JOBS processes (default 1)
# with the libFuzzer ARGs (e.g. -max_total_time=60 or -runs=10000000), at most SLOTS at once.
# The grown corpus, the artifacts and one log per process go under OUT_DIR; the repository's
# seeds are only read. Exits non-zero when any process found something.
set -eu
fuzz_dir=$(cd "$(dirname "$0")" && pwd)
bin=$1 out=$2 slots=$3
shift 3
args=
while [ $# -gt 0 ] && [ "${1#-}" != "$1" ]; do
    args="$args $1"
    shift
done
mkdir -p "$out"
for spec in "$@"; do
    target=${spec%%:*}
    jobs=1
    [ "$target" != "$spec" ] && jobs=${spec#*:}
    mkdir -p "$out/$target/corpus" "$out/$target/artifacts"
    i=1
    while [ "$i" -le "$jobs" ]; do
        echo "$target $i"
        i=$((i + 1))
    done
done | xargs -P "$slots" -L 1 sh -c '
    target=$0 job=$1
    dir="'"$out"'/$target"
    # Absolute paths: the engine makes its executable'"'"'s folder current.
    UBSAN_OPTIONS=print_stacktrace=1 nice -n 10 "'"$bin"'/${target}_fuzz" '"$args"' -rss_limit_mb=2048 -timeout=10 -print_final_stats=1 \
        -dict="'"$fuzz_dir"'/dict/$target.dict" -artifact_prefix="$dir/artifacts/" \
        "$dir/corpus" "'"$fuzz_dir"'/corpus/$target" >"$dir/log.$job" 2>&1 || {
            echo "FUZZ FINDING: $target (see '"$out"'/$target/log.$job)"; exit 255; }'
