#!/bin/sh
# Runs every libFuzzer target of a fuzz build (listed in <build>/fuzzers.txt) for the given number
# of seconds, each on a scratch copy of its seed corpus, leak detection off. Any finding (a crash,
# a sanitizer report, a time-out) fails the run; the reproducer is kept in <build>/fuzz/findings.
# Usage: tools/run-fuzzers.sh <fuzz build dir> <seconds per target>
set -eu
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

failed=""
tab=$(printf '\t')
while IFS="$tab" read -r name program corpus; do
    [ -n "$name" ] || continue
    echo "-- $name ($seconds s, seeds: $corpus)"
    work="$scratch/$name"
    mkdir -p "$work"
    cp "$corpus"/* "$work"/ 2>/dev/null || true
    if ASAN_OPTIONS=detect_leaks=0:abort_on_error=1 \
        UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 \
        "$program" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
        -artifact_prefix="$findings/$name-" "$work" </dev/null; then
        echo "-- $name: no finding"
    else
        echo "-- $name: FINDING (reproducer in $findings)" >&2
        failed="$failed $name"
    fi
done < "$list"

if [ -n "$failed" ]; then
    echo "run-fuzzers: findings in:$failed" >&2
    exit 1
fi
