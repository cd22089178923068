#!/usr/bin/env bash
# Runs a command on an X display of its own: a new Xvfb on a display number no other server
# holds, with openbox managing the windows. The test programs that open windows run each test
# this way, so nothing another process does on the machine (a window over theirs, the keyboard
# focus taken, the pointer left where their menu opens) changes what they see, and tests that
# work the real pointer and keyboard need not run alone.
# The number is drawn from 1000 up, never :0: a JUCE program started without DISPLAY (such as
# the LV2 helper of a build running beside the tests) connects to :0 of its own accord, and
# would lose its display when the test's server goes.
# VANTREL_TEST_SCREENS lists monitors (WIDTHxHEIGHT, blank-separated) for a display of several
# side by side, left to right: Xephyr shows them, joined by Xinerama, inside the Xvfb. The
# command then runs without a window manager, so the framework reads the monitors from
# Xinerama (with one it would ask RandR, which sees Xephyr's window as a single monitor).
set -u
started=""
here=$(cd "$(dirname "$0")" && pwd)
scratch=$(mktemp -d)
servers=()

stop_servers() {
    for ((i = ${#servers[@]} - 1; i >= 0; i--)); do
        kill "${servers[$i]}" 2>/dev/null; wait "${servers[$i]}" 2>/dev/null
    done
    rm -rf "$scratch"
}

# Starts an X server (the command, then its arguments) on a free display number and sets
# started to that number; fails when none would start. The server writes the number, with a newline, to
# -displayfd once it takes connections, and ends at once when the number is taken.
start_server() { # server command and arguments...
    local attempt number pid
    for attempt in $(seq 50); do
        number=$((1000 + RANDOM % 30000))
        : > "$scratch/display"
        "$@" ":$number" -displayfd 3 -nolisten tcp 3> "$scratch/display" > "$scratch/log" 2>&1 &
        pid=$!

        for _ in $(seq 1200); do
            if grep -q '^[0-9][0-9]*$' "$scratch/display" 2>/dev/null; then
                servers+=("$pid")
                started=$(head -n 1 "$scratch/display")
                return 0
            fi
            kill -0 "$pid" 2>/dev/null || break
            sleep 0.025
        done

        kill "$pid" 2>/dev/null; wait "$pid" 2>/dev/null
    done

    echo "the X server did not start:" >&2; cat "$scratch/log" >&2
    return 1
}

read -r -a monitors <<< "${VANTREL_TEST_SCREENS:-}"

if [ ${#monitors[@]} -le 1 ]; then
    start_server Xvfb -screen 0 1920x1080x24 || { stop_servers; exit 1; }
    export DISPLAY=":$started"
    unset XAUTHORITY
    bash "$here/../scripts/with-window-manager.sh" "$@"
    status=$?
else
    width=0; height=0; screen_args=()
    for m in "${monitors[@]}"; do
        w=${m%%x*}; h=${m#*x}
        screen_args+=(-screen "${w}x${h}+${width}+0")
        width=$((width + w)); [ "$h" -gt "$height" ] && height=$h
    done

    start_server Xvfb -screen 0 "${width}x${height}x24" || { stop_servers; exit 1; }
    export DISPLAY=":$started"
    start_server Xephyr "${screen_args[@]}" +xinerama || { stop_servers; exit 1; }
    export DISPLAY=":$started"
    unset XAUTHORITY
    "$@"
    status=$?
fi

stop_servers
exit $status
