#!/bin/sh
# Installs what is missing, builds everything and starts the local platform with its demo
# companies and users, then a client against it (see the README).
# Usage: tools/run.sh [client options]
#
# Without a display it starts a private Xvfb; without a session bus it runs the client on a
# private bus with a throw-away keyring under build/run (never the user's keyrings). Everything it
# started is stopped when the client ends or the script is interrupted.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

sh tools/install-deps.sh

jobs=$(nproc 2>/dev/null || echo 4)
cmake -S . -B build/run -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVANTA_DEPLOYMENT=local
cmake --build build/run -j "$jobs"

client="$root/build/run/bin/korvanta"
server="$root/build/run/bin/korvanta-localplatform"

work=$(mktemp -d)
started=""
cleanup() {
    for pid in $started; do
        kill "$pid" 2>/dev/null || true
    done
    for pid in $started; do
        wait "$pid" 2>/dev/null || true
    done
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# Waits until `file` contains `text`, while process `pid` lives; 30 s at most.
wait_for() {
    file=$1 text=$2 pid=$3 what=$4
    tries=0
    until grep -q "$text" "$file" 2>/dev/null; do
        tries=$((tries + 1))
        if [ "$tries" -gt 300 ] || ! kill -0 "$pid" 2>/dev/null; then
            cat "$file" >&2 2>/dev/null || true
            echo "run.sh: $what did not start" >&2
            exit 1
        fi
        sleep 0.1
    done
}

"$server" --scenario demo >"$work/platform.log" 2>&1 &
server_pid=$!
started="$server_pid"
wait_for "$work/platform.log" "listening on" "$server_pid" "the local platform"
cat "$work/platform.log"

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    Xvfb -displayfd 3 -nolisten tcp -screen 0 1280x800x24 3>"$work/display" 2>"$work/xvfb.log" &
    xvfb_pid=$!
    started="$xvfb_pid $started"
    wait_for "$work/display" "[0-9]" "$xvfb_pid" "Xvfb"
    DISPLAY=":$(tr -d '[:space:]' <"$work/display")"
    export DISPLAY
    echo "run.sh: no display, the client runs on Xvfb $DISPLAY"
fi

set +e
if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ]; then
    # The keyring daemon keeps its keyrings under XDG_DATA_HOME: a private one for it, the
    # caller's for the client.
    keyrings="$root/build/run/keyring-home"
    mkdir -p "$keyrings"
    if [ -n "${XDG_DATA_HOME:-}" ]; then
        keep="XDG_DATA_HOME=$XDG_DATA_HOME"
    else
        keep="XDG_DATA_HOME=${HOME}/.local/share"
    fi
    echo "run.sh: no session bus, the client runs on a private one"
    XDG_DATA_HOME="$keyrings" sh tools/with-session-bus.sh env "$keep" "$client" --autoacceptwelcome "$@" &
else
    "$client" --autoacceptwelcome "$@" &
fi
client_pid=$!
started="$client_pid $started"
wait "$client_pid"
rc=$?
started=$(echo "$started" | sed "s/^$client_pid //")
exit "$rc"
