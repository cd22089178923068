#!/usr/bin/env bash
# Runs a command with a JACK server of its own on the dummy driver (no sound card needed),
# then stops it. The server has a name no other run uses, and the command reaches only it
# (JACK_DEFAULT_SERVER), so servers or tests running beside it change nothing here.
set -u
export JACK_NO_AUDIO_RESERVATION=1
# Always 20 characters: Debian 12's JACK (1.9.21) corrupts its clients' heap for server names of
# some lengths (24 and 40 among them), so the name's length must not depend on the process id.
server=$(printf 'vantrel-test-%07d' $$)
export JACK_DEFAULT_SERVER="$server"

# A generous client timeout: on a loaded machine (a build running beside the tests) a client
# without real-time scheduling may answer late, and the server would drop it as a zombie.
jackd --no-realtime --name "$server" --timeout 10000 -d dummy -r 48000 -p 256 > "${TMPDIR:-/tmp}/$server.log" 2>&1 &
jack=$!

stop_server() {
    kill "$jack" 2>/dev/null
    for _ in $(seq 100); do kill -0 "$jack" 2>/dev/null || break; sleep 0.05; done
    kill -9 "$jack" 2>/dev/null
    wait "$jack" 2>/dev/null
    rm -f "${TMPDIR:-/tmp}/$server.log"
}

# Waits for the server to answer (however loaded the machine is), or says why it did not.
ready=0
for _ in $(seq 600); do
    if ! kill -0 "$jack" 2>/dev/null; then
        echo "The JACK server $server did not start:"; cat "${TMPDIR:-/tmp}/$server.log"
        stop_server
        exit 1
    fi
    jack_lsp --server "$server" > /dev/null 2>&1 && { ready=1; break; }
    sleep 0.05
done

if [ $ready -ne 1 ]; then
    echo "The JACK server $server did not answer within 30 s:"; cat "${TMPDIR:-/tmp}/$server.log"
    stop_server
    exit 1
fi

"$@"
status=$?
stop_server
exit $status
