#!/usr/bin/env bash
# Runs a command on an X display of its own: a new Xvfb on a display number no other server
# holds, with openbox managing the windows. The test programs that open windows run each test
# this way, so nothing another process does on the machine (a window over theirs, the keyboard
# focus taken, the pointer left where their menu opens) changes what they see, and tests that
# work the real pointer and keyboard need not run alone.
# The number is drawn from 1000 up, never :0: a JUCE program started without DISPLAY (such as
# the LV2 helper of a build running beside the tests) connects to :0 of its own accord, and
# would lose its display when the test's server goes.
set -u
here=$(cd "$(dirname "$0")" && pwd)
scratch=$(mktemp -d)
server=""

stop_server() {
    [ -n "$server" ] && { kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; }
    rm -rf "$scratch"
}

# Starts Xvfb on the display number; true once it takes connections (it writes the number,
# with a newline, to -displayfd then), false when it ends first (the number is taken).
start_server() { # display number
    : > "$scratch/display"
    Xvfb ":$1" -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3> "$scratch/display" > "$scratch/log" 2>&1 &
    server=$!

    for _ in $(seq 1200); do
        grep -q '^[0-9][0-9]*$' "$scratch/display" 2>/dev/null && return 0
        kill -0 "$server" 2>/dev/null || { wait "$server" 2>/dev/null; server=""; return 1; }
        sleep 0.025
    done

    kill "$server" 2>/dev/null; wait "$server" 2>/dev/null; server=""
    return 1
}

started=0
for _ in $(seq 50); do
    if start_server $((1000 + RANDOM % 30000)); then started=1; break; fi
done

if [ $started -ne 1 ]; then
    echo "Xvfb did not start:"; cat "$scratch/log"
    stop_server
    exit 1
fi

export DISPLAY=":$(head -n 1 "$scratch/display")"
unset XAUTHORITY
bash "$here/../scripts/with-window-manager.sh" "$@"
status=$?
stop_server
exit $status
