#!/usr/bin/env bash
# Runs a command with a JACK server on the dummy driver (no sound card needed), then stops it.
set -u
export JACK_NO_AUDIO_RESERVATION=1
server="vantrel-test-$$"
export JACK_DEFAULT_SERVER="$server"
jackd --no-realtime --name "$server" -d dummy -r 48000 -p 256 > /dev/null 2>&1 &
jack=$!

for _ in $(seq 100); do
    jack_lsp --server "$server" > /dev/null 2>&1 && break
    sleep 0.05
done

"$@"
status=$?
kill "$jack" 2>/dev/null
wait "$jack" 2>/dev/null
exit $status
