#!/bin/sh
# Runs every libFuzzer target of a fuzz build (listed in <build>/fuzzers.txt) for the given number
# of seconds, each on a scratch copy of its seed corpus, leak detection off, as many at once as
# there are cores (KORVANTA_FUZZ_JOBS overrides). Any finding (a crash, a sanitizer report, a
# time-out) fails the run; the reproducer is kept in <build>/fuzz/findings.
# Usage: tools/run-fuzzers.sh <fuzz build dir> <seconds per target>
set -eu

# One target: --one <seconds> <findings dir> <scratch dir> <name> <program> <corpus>
if [ "${1:-}" = "--one" ]; then
    seconds=$2 findings=$3 scratch=$4 name=$5 program=$6 corpus=$7
    work="$scratch/$name"
    mkdir -p "$work"
    cp "$corpus"/* "$work"/ 2>/dev/null || true
    log="$scratch/$name.log"
    if ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 \
        UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
        "$program" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$findings/$name-" "$work" </dev/null >"$log" 2>&1; then
        echo "-- $name ($seconds s, seeds: $corpus): no finding"
        exit 0
    fi
    cat "$log" >&2
    echo "-- $name: FINDING (reproducer in $findings)" >&2
    : >"$scratch/$name.failed"
    exit 0
fi

build=$1
seconds=$2
list="$build/fuzzers.txt"
if [ ! -s "$list" ]; then
    echo "run-fuzzers: no fuzz targets listed in $list" >&2
    exit 1
fi
findings="$build/fuzz/findings"
mkdir -p "$findings"
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT INT TERM
jobs=${KORVANTA_FUZZ_JOBS:-$(nproc 2>/dev/null || echo 4)}

# Tabs are the only separator: a path may hold blanks or quotes.
tr '\t' '\n' <"$list" | grep -v '^$' |
    xargs -d '\n' -n 3 -P "$jobs" sh "$0" --one "$seconds" "$findings" "$scratch"

failed=$(cd "$scratch" && ls -- *.failed 2>/dev/null | sed 's/\.failed$//' | tr '\n' ' ')
if [ -n "$failed" ]; then
    echo "run-fuzzers: findings in: $failed" >&2
    exit 1
fi
echo "run-fuzzers: $(grep -c . "$list") targets, no finding"
