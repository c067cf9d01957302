#!/bin/sh
# Runs a command in a client profile of tools/run.sh --stage: the profile folder's own XDG
# folders (settings, logs, caches and the runtime folder with the single-instance channel) and its
# camera folder.
#
#   tools/in-profile.sh PROFILE-FOLDER CMD...
set -eu
if [ "$#" -lt 2 ]; then
    echo "usage: $0 PROFILE-FOLDER CMD..." >&2
    exit 2
fi
profile=$1
shift
XDG_CONFIG_HOME="$profile/config"
XDG_DATA_HOME="$profile/data"
XDG_CACHE_HOME="$profile/cache"
XDG_STATE_HOME="$profile/state"
XDG_RUNTIME_DIR="$profile/runtime"
KORVANTA_VIDEO_DEVICE_DIR="$profile/video"
export XDG_CONFIG_HOME XDG_DATA_HOME XDG_CACHE_HOME XDG_STATE_HOME XDG_RUNTIME_DIR KORVANTA_VIDEO_DEVICE_DIR
exec "$@"
