# Sourced by the fetch scripts: npm_pack_checked NAME PACKAGE TARBALL INTEGRITY downloads PACKAGE's
# tarball with `npm pack` (no install, no package scripts) into .deps/npm and checks its sha512
# against npm's INTEGRITY (base64, without the "sha512-" prefix). On failure it says why, naming
# the file, and exits the calling script. NAME prefixes the messages; DEPS must be set.

npm_pack_checked() {
    name=$1
    package=$2
    tarball=$3
    integrity=$4
    mkdir -p "$DEPS/npm"
    rm -f "$DEPS/npm/$tarball"
    # npm's own error goes to stderr (the tarball's name on stdout is not needed); a failure adds
    # what to look at, since without the package neither the build nor the tests can go on.
    if ! (cd "$DEPS/npm" && npm pack --loglevel=error "$package" >/dev/null); then
        registry=$(npm config get registry 2>/dev/null || echo "?")
        echo "$name: npm could not fetch $tarball ($package) from the registry $registry;" \
            "check npm's registry setting (npm config get registry), a proxy (npm's proxy and" \
            "https-proxy settings, HTTPS_PROXY) and the registry's certificate (npm's cafile" \
            "setting, NODE_EXTRA_CA_CERTS)" >&2
        exit 1
    fi
    actual=$(openssl dgst -sha512 -binary "$DEPS/npm/$tarball" | base64 -w0)
    if [ "$actual" != "$integrity" ]; then
        echo "$name: $tarball integrity mismatch (sha512-$actual)" >&2
        rm -f "$DEPS/npm/$tarball"
        exit 1
    fi
}
