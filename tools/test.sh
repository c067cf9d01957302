#!/bin/sh
# Installs what is missing, builds everything and runs every test: the whole suite in the normal
# build, then the tests labelled "unit" or "asan" again in an AddressSanitizer + UndefinedBehaviorSanitizer
# build, then the tests labelled "tsan" in a ThreadSanitizer build (clang; only their programs are
# built), then every libFuzzer target of fuzz/ for 30 s on its seed corpus in a clang build.
# Benchmarks are built, not run. Usage: tools/test.sh
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

sh tools/install-deps.sh

# With KORVANTA_PRUNE_BUILD_TREES=1 (as .ci/run sets it) each build tree is removed once its tests
# have passed, so the run never holds more than one large tree on disk.
prune() {
    du -sh "$1" 2>/dev/null || true
    if [ "${KORVANTA_PRUNE_BUILD_TREES:-0}" = 1 ]; then
        echo "== removing $1"
        rm -rf "$1"
    fi
}

jobs=$(nproc 2>/dev/null || echo 4)
export CCACHE_DIR="${CCACHE_DIR:-$HOME/.cache/ccache}"
export CCACHE_MAXSIZE="${CCACHE_MAXSIZE:-10G}"
export CTEST_OUTPUT_ON_FAILURE=1

echo "== normal build"
cmake -S . -B build/ci -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVANTA_DEPLOYMENT=local
cmake --build build/ci -j "$jobs"

echo "== tests"
(cd build/ci && ctest -j "$jobs" --timeout 300)
prune build/ci

echo "== sanitizer build"
cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DKORVANTA_SANITIZE=ON \
    -DKORVANTA_BUILD_BENCH=OFF -DKORVANTA_DEPLOYMENT=local
cmake --build build/asan -j "$jobs"

echo "== unit tests under AddressSanitizer + UndefinedBehaviorSanitizer"
(cd build/asan && ctest -j "$jobs" -L "^(unit|asan)$" --timeout 600)
prune build/asan

echo "== ThreadSanitizer build (clang; the programs of the tests labelled tsan only)"
cmake -S . -B build/tsan -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVANTA_SANITIZE=thread -DKORVANTA_BUILD_BENCH=OFF \
    -DKORVANTA_DEPLOYMENT=local
cmake --build build/tsan -j "$jobs" --target korvanta_tsan_tests

# Each test's TSAN_OPTIONS (halt on the first report, tests/tsan-suppressions.txt) come from
# cmake/KorvantaTesting.cmake.
echo "== tests labelled tsan under ThreadSanitizer"
(cd build/tsan && ctest -j "$jobs" -L tsan --timeout 900)
prune build/tsan

echo "== fuzz build (clang, libFuzzer + AddressSanitizer + UndefinedBehaviorSanitizer)"
cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVANTA_DEPLOYMENT=local \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ -DKORVANTA_FUZZ=ON \
    -DKORVANTA_BUILD_TESTS=OFF -DKORVANTA_BUILD_BENCH=OFF
cmake --build build/fuzz -j "$jobs" --target korvanta_fuzzers

echo "== fuzzing, 30 s per target on its seed corpus"
sh tools/run-fuzzers.sh build/fuzz 30

command -v ccache >/dev/null 2>&1 && ccache --show-stats | grep -E 'Hits|Misses' || true
