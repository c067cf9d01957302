# Sourced by tools/run.sh for --stage, once the platform, the display and the sound server run
# (its variables: root, build, state, room, client, fakecam, DISPLAY; start_group, start_camera,
# cache_value). Starts ada and hedy side by side, each in a profile of its own that is kept between
# runs, logs each in at its Login view, sends each into the room from its Home view, and waits for
# both clients' end.
#
# A profile (<state>/profile-<name>) holds the client's XDG folders (tools/in-profile.sh), a private
# bus whose keyring lives in keyring/ (tools/with-session-bus.sh), the camera's folder video/ with
# its command pipe fakecam.in, the client's console.log (this run's), its pid and handover.log (what
# the hand-overs of links said).

# The display's size as "WIDTH HEIGHT": xdpyinfo's when it answers, else the stage Xvfb's.
stage_display_size() {
    size=$(xdpyinfo 2>/dev/null | sed -n 's/^ *dimensions: *\([0-9][0-9]*\)x\([0-9][0-9]*\) pixels.*/\1 \2/p' \
        | head -n 1)
    echo "${size:-2560 900}"
}

# Gives the profile's main window the place X WIDTH HEIGHT (at the top) when its settings hold no
# window geometry yet; a geometry the client stored is kept.
stage_seed_geometry() {
    settings="$1/data/$stage_product/settings/app_settings_local.ini"
    line="MainWindowGeometry=@Rect($2 0 $3 $4)"
    if grep -q '^MainWindowGeometry=' "$settings" 2>/dev/null; then
        return 0
    fi
    mkdir -p "$(dirname "$settings")"
    if grep -q '^\[General\]$' "$settings" 2>/dev/null; then
        sed -i "s/^\[General\]\$/[General]\n$line/" "$settings"
    else
        printf '[General]\n%s\n' "$line" >>"$settings"
    fi
}

# The number of lines of the profile's console so far.
stage_console_lines() {
    wc -l <"$1/console.log" 2>/dev/null || echo 0
}

# Waits until the profile's client changes to one of VIEWS (an extended regular expression such as
# "Login|Home") in a console line from line FROM on, and prints that view; fails when the client
# ends or after 120 s.
stage_wait_view() {
    profile=$1 from=$2 views=$3
    tries=0
    while :; do
        view=$(tail -n "+$from" "$profile/console.log" 2>/dev/null \
            | sed -n -E "s/.*viewState changed.* new=($views)( .*)?\$/\1/p" | head -n 1)
        if [ -n "$view" ]; then
            echo "$view"
            return 0
        fi
        tries=$((tries + 1))
        pid=$(cat "$profile/pid" 2>/dev/null || true)
        if [ "$tries" -gt 1200 ] || { [ -n "$pid" ] && ! kill -0 "$pid" 2>/dev/null; }; then
            echo "run.sh: the client of $profile did not reach $views; its console:" >&2
            tail -n 40 "$profile/console.log" >&2 2>/dev/null || true
            return 1
        fi
        sleep 0.1
    done
}

# Hands LINK to the profile's running client: a second start in the profile, which shows no window
# of its own.
stage_hand_link() {
    if ! QT_QPA_PLATFORM=offscreen sh "$root/tools/in-profile.sh" "$1" "$client" "$2" >>"$1/handover.log" 2>&1; then
        echo "run.sh: the client of $1 did not take a link; see $1/handover.log" >&2
        return 1
    fi
}

# Prepares the profile NAME, its window at X (the left or right half of the display), and starts its
# client with the client options given; the client's group is in $last_group.
stage_start_client() {
    name=$1 x=$2
    shift 2
    profile="$state/profile-$name"
    for folder in config data cache state runtime video keyring; do
        mkdir -p "$profile/$folder"
    done
    chmod 700 "$profile/runtime"
    stage_seed_geometry "$profile" "$x" "$stage_half" "$stage_height"
    rm -f "$profile/pid"
    : >"$profile/console.log"
    # The keyring daemon keeps its keyrings under the XDG_DATA_HOME it is given; the client gets
    # the profile's. The innermost shell writes its pid, which the client keeps (exec).
    start_group sh "$root/tools/in-profile.sh" "$profile" env XDG_DATA_HOME="$profile/keyring" \
        sh "$root/tools/with-session-bus.sh" env XDG_DATA_HOME="$profile/data" \
        sh -c 'echo $$ >"$0" && exec "$@"' "$profile/pid" \
        "$client" --autoacceptwelcome --skipquicksetup --allowmultiple --nocolor "$@" \
        >"$profile/console.log" 2>&1
}

# A test camera in the profile's video folder with OPTIONS; says what became of it.
stage_start_camera() {
    profile="$state/profile-$1" who=$2
    shift 2
    if [ "${KORVANTA_RUN_FAKECAM:-1}" = 0 ] || [ ! -x "$fakecam" ]; then
        return 0
    fi
    if start_camera "$profile/video" "$profile/fakecam.in" "$profile/fakecam.log" "$@"; then
        echo "run.sh: $who's test camera at $profile/video/video0 (echo unplug > $profile/fakecam.in)"
    else
        echo "run.sh: no test camera for $who: $(cat "$profile/fakecam.log" 2>/dev/null)"
    fi
}

# Logs the profile's client in as EMAIL (when it shows the Login view) and sends it into the room.
stage_drive() {
    profile="$state/profile-$1" email=$2
    view=$(stage_wait_view "$profile" 1 'Login|Home') || return 1
    if [ "$view" = Login ]; then
        from=$(stage_console_lines "$profile")
        stage_hand_link "$profile" "korvanta://cmd/login?username=$email&password=$stage_password" || return 1
        stage_wait_view "$profile" "$from" Home >/dev/null || return 1
    fi
    from=$(stage_console_lines "$profile")
    stage_hand_link "$profile" "korvanta://cmd/joinRoom?companyId=demo-company&roomId=$room" || return 1
    stage_wait_view "$profile" "$from" Stage >/dev/null
}

run_stage() {
    stage_product=$(cache_value KORVANTA_PRODUCT_NAME)
    stage_product=${stage_product:-korvanta}
    # The demo users' password, as the log-in link carries it (Base64).
    stage_password=$(printf '%s' korvanta-demo | base64)
    read -r stage_width stage_height <<EOF
$(stage_display_size)
EOF
    stage_half=$((stage_width / 2))

    # Hedy's camera shows one of the study rooms the build draws; ada's the default pattern.
    pictures="$state/profile-hedy/camera-pictures"
    study="$build/qml/Korvanta/Assets/VirtualBackgrounds/Study/1001.jpg"
    mkdir -p "$pictures"
    hedy_camera=""
    if [ -f "$study" ] && cp "$study" "$pictures/"; then
        hedy_camera="--images"
    fi
    mkdir -p "$state/profile-ada" "$state/profile-hedy"
    stage_start_camera ada ada --name "Ada Camera"
    stage_start_camera hedy hedy --name "Hedy Camera" ${hedy_camera:+"$hedy_camera" "$pictures"}

    stage_start_client ada 0 "$@"
    ada_group=$last_group
    stage_start_client hedy "$stage_half" "$@"
    hedy_group=$last_group
    echo "run.sh: ada and hedy start on $DISPLAY (consoles: $state/profile-ada/console.log, $state/profile-hedy/console.log)"
    stage_drive ada ada@example.com || return 1
    stage_drive hedy hedy@example.com || return 1
    echo "run.sh: ada and hedy are in $room; tools/run.sh --link ada|hedy LINK hands either a link"

    # A trapped signal ends this wait at once; the clients' own end ends it too. Either way the
    # exit trap stops what is left.
    set +e
    wait "$ada_group" "$hedy_group"
}
