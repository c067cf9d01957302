#!/bin/sh
# Installs what is missing, builds everything and starts the client with the local platform.
# Usage: tools/run.sh [client options]
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

sh tools/install-deps.sh

jobs=$(nproc 2>/dev/null || echo 4)
cmake -S . -B build/run -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVANTA_DEPLOYMENT=local
cmake --build build/run -j "$jobs"

client="build/run/bin/korvanta"
if [ ! -x "$client" ]; then
    echo
    echo "Built the libraries, the tools and the updater in build/run."
    echo "The client program cannot start yet: it is not part of this build so far."
    exit 0
fi

# The project's own platform server with the demo companies and users (see the README).
server="build/run/bin/korvanta-localplatform"
"$server" --scenario demo &
server_pid=$!
trap 'kill "$server_pid" 2>/dev/null || true' EXIT INT TERM
"$client" "$@"
