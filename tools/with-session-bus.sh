#!/bin/sh
# Runs a command on a private D-Bus session bus with the Secret Service of gnome-keyring, its
# keyring unlocked up front with a fixed password and kept in the caller's XDG_DATA_HOME. The
# command's exit code is returned; the bus and the keyring daemon end with it.
#
#   tools/with-session-bus.sh CMD...                      a bus with an unlocked keyring
#   tools/with-session-bus.sh --no-secret-service CMD...  a bus where nothing provides secrets
#
# Every run that may reach the credential store uses it: without it a test would write into the
# user's own keyring or wait for a keyring prompt.
set -eu

if [ "$#" -eq 0 ]; then
    echo "usage: $0 [--no-secret-service] CMD..." >&2
    exit 2
fi

# The test keyring's password: not a secret, it only protects throw-away test keyrings.
KORVANTA_TEST_KEYRING_PASSWORD=${KORVANTA_TEST_KEYRING_PASSWORD:-korvanta-test-keyring}
export KORVANTA_TEST_KEYRING_PASSWORD

if [ "$1" = "--no-secret-service" ]; then
    shift
    config=$(mktemp)
    trap 'rm -f "$config"' EXIT
    # A session bus without service folders: no Secret Service can be started on it.
    cat > "$config" <<'CONF'
<!DOCTYPE busconfig PUBLIC "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:tmpdir=/tmp</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
CONF
    set +e
    dbus-run-session --config-file="$config" -- "$@"
    rc=$?
    set -e
    exit "$rc"
fi

exec dbus-run-session -- sh -c '
    printf "%s" "$KORVANTA_TEST_KEYRING_PASSWORD" \
        | gnome-keyring-daemon --foreground --unlock --components=secrets >/dev/null 2>&1 &
    keyring=$!
    # Wait until the daemon owns the Secret Service name (it takes a moment to start).
    tries=0
    until dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
            org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null | grep -q "boolean true"; do
        tries=$((tries + 1))
        if [ "$tries" -gt 200 ] || ! kill -0 "$keyring" 2>/dev/null; then
            echo "with-session-bus.sh: gnome-keyring-daemon did not start" >&2
            kill "$keyring" 2>/dev/null
            exit 125
        fi
        sleep 0.05
    done
    "$@"
    rc=$?
    kill "$keyring" 2>/dev/null
    wait "$keyring" 2>/dev/null
    exit "$rc"' with-session-bus "$@"
