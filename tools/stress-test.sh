#!/bin/sh
# Runs the tests labelled "unit" of a build N times while stress-ng keeps every core busy, and
# prints each failing test with its output: a way to find tests that depend on the machine's
# speed. A tool for people, not a stage of tools/test.sh.
# Usage: tools/stress-test.sh BUILD_DIR N
# Exits 0 when every round passed, 1 when a test failed, 2 on a bad call.
set -eu

usage() {
    echo "usage: $0 BUILD_DIR N (run the 'unit' tests of BUILD_DIR N times with every core busy)" >&2
    exit 2
}

[ $# -eq 2 ] || usage
build=$1
rounds=$2
case "$rounds" in
'' | *[!0-9]*) usage ;;
esac
[ "$rounds" -ge 1 ] || usage
if [ ! -f "$build/CTestTestfile.cmake" ]; then
    echo "stress-test: $build holds no built tests (configure and build it first)" >&2
    exit 2
fi
if ! command -v stress-ng >/dev/null 2>&1; then
    echo "stress-test: stress-ng is missing (sh tools/install-deps.sh installs it)" >&2
    exit 2
fi

jobs=$(nproc 2>/dev/null || echo 4)
logs=$(mktemp -d "${TMPDIR:-/tmp}/korvanta-stress.XXXXXX")
stress_pid=""

stop_stress() {
    if [ -n "$stress_pid" ]; then
        kill "$stress_pid" 2>/dev/null || true
        wait "$stress_pid" 2>/dev/null || true
        stress_pid=""
    fi
}
cleanup() {
    stop_stress
    rm -rf "$logs"
}
trap cleanup EXIT
trap 'cleanup; exit 130' INT
trap 'cleanup; exit 143' TERM
trap 'cleanup; exit 129' HUP

# One CPU worker per online core for as long as the script runs; its workers end with it.
stress-ng --cpu 0 --cpu-load 100 --timeout 0 --quiet &
stress_pid=$!
echo "stress-test: stress-ng (pid $stress_pid) keeps $jobs cores busy; $rounds round(s) of the 'unit' tests of $build"

failed_rounds=0
round=1
while [ "$round" -le "$rounds" ]; do
    log="$logs/round-$round.log"
    if ctest --test-dir "$build" -L unit -j "$jobs" --timeout 600 --output-on-failure >"$log" 2>&1; then
        echo "stress-test: round $round/$rounds passed ($(grep -E 'tests passed' "$log" | tail -n 1))"
    else
        failed_rounds=$((failed_rounds + 1))
        echo "stress-test: round $round/$rounds FAILED"
        # Each failing test's result line and the output ctest printed after it, up to the next
        # test's line.
        awk '
            /^ *[0-9]+\/[0-9]+ Test +#[0-9]+:/ || /^ *Start +[0-9]+:/ || /^[0-9]+% tests passed/ {
                show = ($0 ~ /Test +#[0-9]+:/ && $0 !~ /Passed|Skipped/)
                if (show) print "---- " $0
                next
            }
            show { print }
        ' "$log"
        if grep -q '^The following tests FAILED:' "$log"; then
            sed -n '/^The following tests FAILED:/,$p' "$log"
        else
            tail -n 20 "$log" # ctest itself failed
        fi
    fi
    round=$((round + 1))
done

stop_stress
if [ "$failed_rounds" -gt 0 ]; then
    echo "stress-test: $failed_rounds of $rounds round(s) had failures"
    exit 1
fi
echo "stress-test: all $rounds round(s) passed"
