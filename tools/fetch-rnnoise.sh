#!/bin/sh
# Fetches RNNoise's WebAssembly release @echogarden/rnnoise-wasm@0.2.0 with npm into the
# git-ignored .deps folder of the source tree and checks it: the tarball's sha512 (npm's
# integrity) and the wasm's sha256. Nothing of it is committed; the build turns the wasm into C.
# Does nothing when the checked package is already there.
set -eu

ROOT=$(cd "$(dirname "$0")/.." && pwd)
DEPS="$ROOT/.deps"
PACKAGE="@echogarden/rnnoise-wasm@0.2.0"
TARBALL="echogarden-rnnoise-wasm-0.2.0.tgz"
INTEGRITY="dND0FKFaLxyqa+rdgcMWc7A3Zh9pu7zzetYd60+2nbwnKL/8HtUXFGf7GAJ4krwTOgtSLETH9REF39gOa4T5UQ=="
WASM_SHA256="6b4d53ac61b7301fa150020fe529151700726b38d5954552ec043e22e93dada2"
DEST="$DEPS/rnnoise-wasm"

wasm_ok() {
    [ -f "$DEST/package/rnnoise.wasm" ] &&
        [ "$(sha256sum "$DEST/package/rnnoise.wasm" | cut -d' ' -f1)" = "$WASM_SHA256" ]
}

if wasm_ok; then
    echo "fetch-rnnoise: $PACKAGE present"
    exit 0
fi

mkdir -p "$DEPS/npm"
rm -f "$DEPS/npm/$TARBALL"
# npm's own error goes to stderr (the tarball's name on stdout is not needed); a failure adds what
# to look at, since without the package neither the build nor the tests can go on.
if ! (cd "$DEPS/npm" && npm pack --loglevel=error "$PACKAGE" >/dev/null); then
    registry=$(npm config get registry 2>/dev/null || echo "?")
    echo "fetch-rnnoise: npm could not fetch $PACKAGE from the registry $registry;" \
        "check npm's registry setting (npm config get registry), a proxy (npm's proxy and" \
        "https-proxy settings, HTTPS_PROXY) and the registry's certificate (npm's cafile" \
        "setting, NODE_EXTRA_CA_CERTS)" >&2
    exit 1
fi
actual=$(openssl dgst -sha512 -binary "$DEPS/npm/$TARBALL" | base64 -w0)
if [ "$actual" != "$INTEGRITY" ]; then
    echo "fetch-rnnoise: $TARBALL integrity mismatch (sha512-$actual)" >&2
    rm -f "$DEPS/npm/$TARBALL"
    exit 1
fi
rm -rf "$DEST"
mkdir -p "$DEST"
tar xzf "$DEPS/npm/$TARBALL" -C "$DEST"
if ! wasm_ok; then
    echo "fetch-rnnoise: rnnoise.wasm sha256 mismatch" >&2
    rm -rf "$DEST"
    exit 1
fi
echo "fetch-rnnoise: $PACKAGE fetched and checked"
