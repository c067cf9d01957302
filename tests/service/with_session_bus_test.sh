#!/bin/sh
# tools/with-session-bus.sh: the command runs with a Secret Service on its own bus, the command's
# exit code comes back, and the keyring daemon is gone afterwards. Without a Secret Service the
# name is not there at all.
set -u
wrapper="$KORVANTA_SOURCE_DIR/tools/with-session-bus.sh"
pidfile=$(mktemp)
trap 'rm -f "$pidfile"' EXIT

sh "$wrapper" sh -c '
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.GetConnectionUnixProcessID string:org.freedesktop.secrets \
        | sed -n "s/.*uint32 //p" > "$1"
    exit 7' sh "$pidfile"
rc=$?
if [ "$rc" -ne 7 ]; then
    echo "FAIL: exit code $rc, expected 7"
    exit 1
fi
keyring=$(cat "$pidfile")
if [ -z "$keyring" ]; then
    echo "FAIL: no Secret Service on the private bus"
    exit 1
fi
if kill -0 "$keyring" 2>/dev/null; then
    echo "FAIL: the keyring daemon $keyring is still running"
    exit 1
fi

sh "$wrapper" --no-secret-service sh -c '
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
        org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets | grep -q "boolean false"'
rc=$?
if [ "$rc" -ne 0 ]; then
    echo "FAIL: a Secret Service answered on the bus without one"
    exit 1
fi
echo "PASS"
