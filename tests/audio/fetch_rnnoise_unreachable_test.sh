#!/bin/sh
# tools/fetch-rnnoise.sh where npm cannot reach its registry: the script ends non-zero with npm's
# own error and a line that names the package, the registry and what to check. It runs from a
# scratch copy of the script, whose .deps folder is the scratch folder's, so the source tree's
# .deps stays as it is.
set -u
scratch=$(mktemp -d "${KORVANTA_TEST_TMP:-${TMPDIR:-/tmp}}/fetch-rnnoise.XXXXXX") || exit 1
trap 'rm -rf "$scratch"' EXIT
mkdir -p "$scratch/tools"
cp "$KORVANTA_SOURCE_DIR/tools/fetch-rnnoise.sh" "$KORVANTA_SOURCE_DIR/tools/npm-pack-checked.sh" "$scratch/tools/"

fail() {
    echo "FAIL: $1"
    echo "--- output of fetch-rnnoise.sh:"
    cat "$scratch/out"
    exit 1
}

# Port 1 refuses at once; without retries npm gives up on the first refusal.
env -u HTTP_PROXY -u HTTPS_PROXY -u http_proxy -u https_proxy \
    npm_config_registry=http://127.0.0.1:1/ npm_config_fetch_retries=0 \
    npm_config_cache="$scratch/npm-cache" npm_config_userconfig="$scratch/npmrc" \
    npm_config_update_notifier=false \
    sh "$scratch/tools/fetch-rnnoise.sh" >"$scratch/out" 2>&1
rc=$?

[ "$rc" -ne 0 ] || fail "exit code 0 without the package"
grep -q "ECONNREFUSED" "$scratch/out" || fail "npm's own error is missing"
for text in "@echogarden/rnnoise-wasm@0.2.0" "http://127.0.0.1:1/" "registry setting" "proxy" \
    "certificate"; do
    grep "^fetch-rnnoise: npm could not fetch" "$scratch/out" | grep -qF "$text" ||
        fail "the closing line does not name \"$text\""
done
[ ! -e "$scratch/.deps/rnnoise-wasm" ] || fail "a package folder was left behind"
echo "PASS"
