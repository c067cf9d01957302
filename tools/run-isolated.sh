#!/bin/sh
# Runs one test with its own temporary home, XDG data, cache, config and runtime folders and the
# offscreen Qt platform, and removes them afterwards. Usage: run-isolated.sh <command> [args...]
set -u
root=$(mktemp -d "${TMPDIR:-/tmp}/korvanta-test.XXXXXX") || exit 1
mkdir -p "$root/home" "$root/data" "$root/cache" "$root/config" "$root/runtime" "$root/tmp"
chmod 0700 "$root/runtime"
export HOME="$root/home"
export XDG_DATA_HOME="$root/data"
export XDG_CACHE_HOME="$root/cache"
export XDG_CONFIG_HOME="$root/config"
export XDG_RUNTIME_DIR="$root/runtime"
export KORVANTA_TEST_TMP="$root/tmp"
export QT_QPA_PLATFORM="${QT_QPA_PLATFORM:-offscreen}"
export QT_QUICK_BACKEND="${QT_QUICK_BACKEND:-software}"
export LC_ALL=C.UTF-8
"$@"
rc=$?
rm -rf "$root"
exit $rc
