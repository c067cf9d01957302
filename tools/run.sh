#!/bin/sh
# Installs what is missing, builds everything and starts the local platform with its demo
# companies and users, then a client against it (see the README).
# Usage: tools/run.sh [client options]
#
# Without a display it starts a private Xvfb; without a session bus it runs the client on a
# private bus with a throw-away keyring under the build tree (never the user's keyrings); without
# a sound server it starts a private PulseAudio with a demo speaker and microphone.
# Everything it started (the bus and keyring daemons behind the client's wrapper included) is
# stopped whatever ends the script: the client's end, Ctrl-C, SIGTERM or SIGHUP.
#
# KORVANTA_RUN_BUILD_DIR=DIR runs the programs of an already-built tree as they are: no install
# step and no build.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

if [ -n "${KORVANTA_RUN_BUILD_DIR:-}" ]; then
    build=$(cd "$KORVANTA_RUN_BUILD_DIR" && pwd)
else
    sh tools/install-deps.sh
    jobs=$(nproc 2>/dev/null || echo 4)
    cmake -S . -B build/run -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVANTA_DEPLOYMENT=local
    cmake --build build/run -j "$jobs"
    build="$root/build/run"
fi

client="$build/bin/korvanta"
server="$build/bin/korvanta-localplatform"

. "$root/tools/process-groups.sh"
work=$(mktemp -d)
cleanup() {
    stop_groups
    rm -rf "$work"
}
trap cleanup EXIT
trap 'exit 129' HUP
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

# The client's network check asks the platform's DNS responder, which needs port 53: only root
# may have it. Without root the check is switched off instead.
cache_value() {
    sed -n "s/^$1:[A-Z]*=//p" "$build/CMakeCache.txt" 2>/dev/null
}
nameserver=$(cache_value KORVANTA_LOCAL_CHECK_NAMESERVER)
fallback=$(cache_value KORVANTA_LOCAL_FALLBACK_NAMESERVER)
platform_dns=""
if [ "$(id -u)" -eq 0 ]; then
    platform_dns="--dns ${nameserver:-127.0.53.1},${fallback:-127.0.53.2}"
else
    echo "run.sh: not root, so no DNS responder on port 53: the client runs with --skipportcheck"
    set -- --skipportcheck "$@"
fi

# The control socket lets a second shell drive the platform (README: "Driving the local platform
# from outside"); one left by an earlier run that ended hard is removed first.
control="$build/platform.sock"
rm -f "$control"
# shellcheck disable=SC2086 # platform_dns is empty or an option and its value
start_group "$server" --scenario demo --control "$control" $platform_dns >"$work/platform.log" 2>&1
server_pid=$last_group
# Its last line is the web listener's: everything else is up by then.
wait_for "$work/platform.log" "web listening on" "$server_pid" "the local platform"
cat "$work/platform.log"
echo "run.sh: the platform's control socket is $control"

# On a display the user sees the welcome and goes on from it; on the private Xvfb nobody can
# press "Continue", so the client is told to take it as accepted.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    set -- --autoacceptwelcome "$@"
    start_group Xvfb -displayfd 3 -nolisten tcp -screen 0 1280x800x24 3>"$work/display" 2>"$work/xvfb.log"
    xvfb_pid=$last_group
    wait_for "$work/display" "[0-9]" "$xvfb_pid" "Xvfb"
    DISPLAY=":$(tr -d '[:space:]' <"$work/display")"
    export DISPLAY
    echo "run.sh: no display, the client runs on Xvfb $DISPLAY"
fi

# Without a sound server that answers, the client gets a private PulseAudio in the work folder
# (no autospawn, no pid file, anonymous socket) with a null sink "Demo speaker" and a sine source
# "Demo microphone"; it is stopped with everything else.
if ! pactl info >/dev/null 2>&1; then
    pulse="$work/pulse"
    mkdir -p "$pulse"
    cat >"$pulse/server.pa" <<EOF
load-module module-native-protocol-unix socket=$pulse/native auth-anonymous=1
load-module module-null-sink sink_name=demo_speaker rate=48000 sink_properties="device.description='Demo speaker'"
load-module module-sine-source source_name=demo_microphone rate=48000 frequency=440 source_properties="device.description='Demo microphone'"
set-default-sink demo_speaker
set-default-source demo_microphone
EOF
    echo "autospawn = no" >"$pulse/client.conf"
    PULSE_SERVER="unix:$pulse/native"
    PULSE_RUNTIME_PATH="$pulse"
    PULSE_STATE_PATH="$pulse"
    PULSE_CLIENTCONFIG="$pulse/client.conf"
    export PULSE_SERVER PULSE_RUNTIME_PATH PULSE_STATE_PATH PULSE_CLIENTCONFIG
    start_group pulseaudio -n --daemonize=no --use-pid-file=no --exit-idle-time=-1 --disallow-exit \
        --disable-shm=yes --system=no -F "$pulse/server.pa" --log-target="file:$pulse/server.log"
    pulse_pid=$last_group
    tries=0
    until pactl info >/dev/null 2>&1; do
        tries=$((tries + 1))
        if [ "$tries" -gt 300 ] || ! kill -0 "$pulse_pid" 2>/dev/null; then
            cat "$pulse/server.log" >&2 2>/dev/null || true
            echo "run.sh: the private PulseAudio did not start" >&2
            exit 1
        fi
        sleep 0.1
    done
    echo "run.sh: no sound server, the client runs on a private PulseAudio (Demo speaker, Demo microphone)"
fi

# A test camera (korvanta-fakecam) in a device folder of its own, which the client lists instead
# of /dev's; its commands (stall, resume, unplug, plug) go to the pipe named below.
# KORVANTA_RUN_FAKECAM=0 leaves it out.
fakecam="$build/bin/korvanta-fakecam"
if [ "${KORVANTA_RUN_FAKECAM:-1}" != 0 ] && [ -x "$fakecam" ]; then
    mkdir "$work/video"
    mkfifo "$work/fakecam.in"
    # Opened for reading and writing, inside the job (a background job's stdin is /dev/null): the
    # pipe never reaches its end while the camera runs.
    start_group sh -c 'exec "$0" "$1" <>"$2"' "$fakecam" "$work/video/video0" "$work/fakecam.in" \
        >"$work/fakecam.log" 2>&1
    fakecam_pid=$last_group
    tries=0
    until grep -q "^ready " "$work/fakecam.log" 2>/dev/null; do
        tries=$((tries + 1))
        if [ "$tries" -gt 100 ] || ! kill -0 "$fakecam_pid" 2>/dev/null; then
            break
        fi
        sleep 0.1
    done
    if grep -q "^ready " "$work/fakecam.log" 2>/dev/null; then
        KORVANTA_VIDEO_DEVICE_DIR="$work/video"
        export KORVANTA_VIDEO_DEVICE_DIR
        echo "run.sh: test camera \"Test Camera\" at $work/video/video0 (echo unplug > $work/fakecam.in)"
    else
        echo "run.sh: no test camera: $(cat "$work/fakecam.log" 2>/dev/null)"
    fi
fi

# OpenCV looks for GPU OpenCL devices only unless told otherwise; on a machine whose OpenCL is
# PoCL's CPU device the client then blurs the background on the CPU. The client never sets this.
if [ -z "${OPENCV_OPENCL_DEVICE:-}" ]; then
    OPENCV_OPENCL_DEVICE=":CPU:"
    export OPENCV_OPENCL_DEVICE
fi

set +e
if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ]; then
    # The keyring daemon keeps its keyrings under XDG_DATA_HOME: a private one for it, the
    # caller's for the client.
    keyrings="$build/keyring-home"
    mkdir -p "$keyrings"
    if [ -n "${XDG_DATA_HOME:-}" ]; then
        keep="XDG_DATA_HOME=$XDG_DATA_HOME"
    else
        keep="XDG_DATA_HOME=${HOME}/.local/share"
    fi
    echo "run.sh: no session bus, the client runs on a private one"
    start_group env XDG_DATA_HOME="$keyrings" sh tools/with-session-bus.sh env "$keep" "$client" "$@"
else
    start_group "$client" "$@"
fi
client_pid=$last_group
# A trapped signal ends this wait at once; the client's own end ends it too. Either way the exit
# trap stops what is left.
wait "$client_pid"
exit $?
