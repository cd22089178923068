#!/usr/bin/env bash
# Runs a command on an X display of its own: a new Xvfb, which picks a free display number
# itself (-displayfd), with openbox managing the windows. The test programs that open windows
# run each test this way, so nothing another process does on the machine (a window over
# theirs, the keyboard focus taken, the pointer left where their menu opens) changes what
# they see, and tests that work the real pointer and keyboard need not run alone.
set -u
here=$(cd "$(dirname "$0")" && pwd)
scratch=$(mktemp -d)

Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3> "$scratch/display" > "$scratch/log" 2>&1 &
server=$!

stop_server() {
    kill "$server" 2>/dev/null
    wait "$server" 2>/dev/null
    rm -rf "$scratch"
}

# The display number arrives, with a newline, once the server takes connections.
for _ in $(seq 1200); do
    grep -q '^[0-9][0-9]*$' "$scratch/display" 2>/dev/null && break

    if ! kill -0 "$server" 2>/dev/null; then
        echo "Xvfb did not start:"; cat "$scratch/log"
        stop_server
        exit 1
    fi

    sleep 0.025
done

if ! grep -q '^[0-9][0-9]*$' "$scratch/display"; then
    echo "Xvfb did not give a display number within 30 s"
    stop_server
    exit 1
fi

export DISPLAY=":$(head -n 1 "$scratch/display")"
unset XAUTHORITY
bash "$here/../scripts/with-window-manager.sh" "$@"
status=$?
stop_server
exit $status
