# Sourced by scripts that start long-running programs in the background (tools/run.sh): each
# program runs as the leader of a session and process group of its own, so that whatever it starts
# in turn (a bus daemon behind dbus-run-session, a keyring daemon, the client under its wrapper) is
# stopped with it, even when the program's own launcher is gone.
#
#   start_group CMD...   runs CMD in the background in a new session; its pid (= its group's id)
#                        is in $last_group and is added to $groups
#   stop_groups          SIGTERM to every group, waits for every member of each, SIGKILL to what
#                        is left after 10 s
#
# A background job of a shell without job control is no group leader, so setsid(1) runs the
# command in place: the job's pid is the new group's id.

groups=""
last_group=""

start_group() {
    setsid "$@" &
    last_group=$!
    groups="$last_group $groups"
}

# Whether any process of the groups still runs (not counting the exited leaders not yet reaped).
groups_alive() {
    for group in $groups; do
        if pgrep -g "$group" -r R,S,D,T,t >/dev/null 2>&1; then
            return 0
        fi
    done
    return 1
}

stop_groups() {
    for group in $groups; do
        kill -TERM "-$group" 2>/dev/null || true
    done
    tries=0
    while groups_alive; do
        tries=$((tries + 1))
        if [ "$tries" -gt 100 ]; then
            for group in $groups; do
                kill -KILL "-$group" 2>/dev/null || true
            done
            break
        fi
        sleep 0.1
    done
    for group in $groups; do
        wait "$group" 2>/dev/null || true
    done
    groups=""
}
