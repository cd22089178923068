#!/usr/bin/env bash
# Runs a command on the current X display with openbox managing the windows, since JUCE
# windows expect a window manager's atoms to exist.
set -u
openbox --sm-disable > /dev/null 2>&1 &
wm=$!
for _ in $(seq 600); do # however long a busy machine takes to start it
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q "window id" && break
    kill -0 "$wm" 2>/dev/null || break
    sleep 0.05
done
"$@"
status=$?
kill "$wm" 2>/dev/null
wait "$wm" 2>/dev/null
exit $status
