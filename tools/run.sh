#!/bin/sh
# Installs what is missing, builds everything and starts the local platform with its demo
# companies and users, then a client against it (see the README).
# Usage: tools/run.sh [client options]
#        tools/run.sh --stage [--room ROOM] [client options]
#        tools/run.sh --link PROFILE LINK
#
# --stage starts two clients side by side instead, ada and hedy, each with a profile of its own
# that is kept between runs (build/run/profile-ada, -hedy: XDG folders, a private bus and keyring,
# a test camera, console.log and pid), logs each in and brings both into demo-room (or ROOM).
# --link hands LINK to the running client of a profile (no install step, no build) and ends with
# the hand-over's exit code (0: taken).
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

usage() {
    echo "run.sh: $1" >&2
    echo "usage: tools/run.sh [client options] | --stage [--room ROOM] [client options] | --link PROFILE LINK" >&2
    exit 2
}

# A room id or profile name goes into links and paths: letters, digits, '.', '_' and '-' only.
plain_word() {
    case "$1" in
    "" | .* | *[!A-Za-z0-9._-]*) return 1 ;;
    esac
    return 0
}

mode=single
room=demo-room
case "${1:-}" in
--stage)
    mode=stage
    shift
    if [ "${1:-}" = "--room" ]; then
        [ "$#" -ge 2 ] || usage "--room needs a room id"
        plain_word "$2" || usage "'$2' is no room id (letters, digits, '.', '_', '-')"
        room=$2
        shift 2
    fi
    ;;
--link)
    [ "$#" -eq 3 ] || usage "--link takes a profile and a link"
    plain_word "$2" || usage "'$2' is no profile name (letters, digits, '.', '_', '-')"
    case "$3" in
    korvanta://*) ;;
    *) usage "'$3' is no korvanta:// link" ;;
    esac
    mode=link
    ;;
esac

if [ "$mode" = link ]; then
    build=$(cd "${KORVANTA_RUN_BUILD_DIR:-$root/build/run}" 2>/dev/null && pwd) || {
        echo "run.sh: no build tree; start tools/run.sh --stage first" >&2
        exit 1
    }
    profile="${KORVANTA_RUN_STATE_DIR:-$build}/profile-$2"
    pid=$(cat "$profile/pid" 2>/dev/null || true)
    # A pid left by a client that is gone may name another program since: the start would then
    # become a client of its own instead of handing the link over.
    if [ -z "$pid" ] || [ "$(cat "/proc/$pid/comm" 2>/dev/null)" != korvanta ]; then
        echo "run.sh: no client of profile $2 runs (start tools/run.sh --stage)" >&2
        exit 1
    fi
    # The profile's runtime folder holds the running client's single-instance channel: a second
    # start there hands the link over and ends, without a window of its own.
    set +e
    QT_QPA_PLATFORM=offscreen sh "$root/tools/in-profile.sh" "$profile" "$build/bin/korvanta" "$3" \
        >>"$profile/handover.log" 2>&1
    rc=$?
    if [ "$rc" -ne 0 ]; then
        tail -n 20 "$profile/handover.log" >&2
        echo "run.sh: the client of profile $2 did not take the link (exit $rc)" >&2
    fi
    exit "$rc"
fi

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
journal=""
if [ "$mode" = stage ]; then
    # The stage's control socket, journal (this run's only) and profiles sit together.
    state="${KORVANTA_RUN_STATE_DIR:-$build}"
    mkdir -p "$state"
    control="$state/platform.sock"
    journal="$state/journal.jsonl"
    : >"$journal"
fi
rm -f "$control"
# shellcheck disable=SC2086 # platform_dns is empty or an option and its value
start_group "$server" --scenario demo --control "$control" $platform_dns ${journal:+--journal "$journal"} \
    >"$work/platform.log" 2>&1
server_pid=$last_group
# Its last line is the web listener's: everything else is up by then.
wait_for "$work/platform.log" "web listening on" "$server_pid" "the local platform"
cat "$work/platform.log"
echo "run.sh: the platform's control socket is $control"

# On a display the user sees the welcome and goes on from it; on the private Xvfb nobody can
# press "Continue", so the client is told to take it as accepted.
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    set -- --autoacceptwelcome "$@"
    # The stage's two clients side by side get a wider screen.
    screen=1280x800
    [ "$mode" = stage ] && screen=2560x900
    start_group Xvfb -displayfd 3 -nolisten tcp -screen 0 "${screen}x24" 3>"$work/display" 2>"$work/xvfb.log"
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
# Starts korvanta-fakecam on FOLDER/video0 with the options given, its commands read from the pipe
# PIPE and its output in LOG; true once it is ready (10 s at most).
start_camera() {
    folder=$1 pipe=$2 log=$3
    shift 3
    mkdir -p "$folder"
    rm -f "$pipe"
    mkfifo "$pipe"
    # Opened for reading and writing, inside the job (a background job's stdin is /dev/null): the
    # pipe never reaches its end while the camera runs.
    start_group sh -c 'pipe=$1; shift; exec "$@" <>"$pipe"' sh "$pipe" "$fakecam" "$folder/video0" "$@" \
        >"$log" 2>&1
    camera_pid=$last_group
    tries=0
    until grep -q "^ready " "$log" 2>/dev/null; do
        tries=$((tries + 1))
        if [ "$tries" -gt 100 ] || ! kill -0 "$camera_pid" 2>/dev/null; then
            break
        fi
        sleep 0.1
    done
    grep -q "^ready " "$log" 2>/dev/null
}
if [ "$mode" = single ] && [ "${KORVANTA_RUN_FAKECAM:-1}" != 0 ] && [ -x "$fakecam" ]; then
    if start_camera "$work/video" "$work/fakecam.in" "$work/fakecam.log"; then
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

if [ "$mode" = stage ]; then
    . "$root/tools/run-stage.sh"
    run_stage "$@"
    exit $?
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
