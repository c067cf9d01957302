#!/bin/sh
# Fetches ONNX Runtime's Linux x86-64 shared library from the npm package onnxruntime-node@1.16.3
# into the git-ignored .deps folder of the source tree and checks it: the tarball's sha512 (npm's
# integrity) and the library's sha256. `npm pack` only downloads the tarball: nothing is installed
# and no package script runs. Only the library is kept; nothing of it is committed.
# Does nothing when the checked library is already there.
set -eu

ROOT=$(cd "$(dirname "$0")/.." && pwd)
DEPS="$ROOT/.deps"
PACKAGE="onnxruntime-node@1.16.3"
TARBALL="onnxruntime-node-1.16.3.tgz"
INTEGRITY="6T2pjwg5ik74VnI1IXFzxvPAm2UCo+vNNsDGbMP+A2q6GZPMYai2pMA17g3YMUvgOZLwsjWBUwNIlP4QaVRFlA=="
LIB_IN_PACKAGE="package/bin/napi-v3/linux/x64/libonnxruntime.so.1.16.3"
LIB_NAME="libonnxruntime.so.1.16.3"
LIB_SHA256="ce3752ba35018ee6d8127ff4cba955b68b9c8b8b0fed8798a8f2e5c4c5a35fa5"
DEST="$DEPS/onnxruntime"

lib_ok() {
    [ -f "$DEST/$LIB_NAME" ] &&
        [ "$(sha256sum "$DEST/$LIB_NAME" | cut -d' ' -f1)" = "$LIB_SHA256" ]
}

if lib_ok; then
    echo "fetch-onnxruntime: $PACKAGE present"
    exit 0
fi

# shellcheck source=tools/npm-pack-checked.sh
. "$ROOT/tools/npm-pack-checked.sh"
npm_pack_checked fetch-onnxruntime "$PACKAGE" "$TARBALL" "$INTEGRITY"
work="$DEPS/onnxruntime.tmp"
rm -rf "$work" "$DEST"
mkdir -p "$work" "$DEST"
if ! tar xzf "$DEPS/npm/$TARBALL" -C "$work" "$LIB_IN_PACKAGE"; then
    echo "fetch-onnxruntime: $TARBALL lacks $LIB_IN_PACKAGE" >&2
    rm -rf "$work" "$DEST"
    exit 1
fi
mv "$work/$LIB_IN_PACKAGE" "$DEST/$LIB_NAME"
rm -rf "$work"
if ! lib_ok; then
    echo "fetch-onnxruntime: $LIB_NAME sha256 mismatch" >&2
    rm -rf "$DEST"
    exit 1
fi
echo "fetch-onnxruntime: $PACKAGE fetched and checked ($DEST/$LIB_NAME)"
