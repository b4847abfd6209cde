#!/usr/bin/env bash
# Runs a command with a private PulseAudio server whose default sink is a null sink named
# voxmelo_test, so that playback tests have a real sound server without a sound card.
#   tools/test-pulse.sh COMMAND [ARGS...]
set -euo pipefail
dir=$(mktemp -d /tmp/voxmelo-pulse.XXXXXX)
# Its own pid file and state, so that several of these servers can run side by side.
export PULSE_RUNTIME_PATH=$dir PULSE_STATE_PATH=$dir
pulseaudio --daemonize=no -n --exit-idle-time=-1 --disallow-exit \
    --log-target=file:"$dir/pulse.log" \
    --load="module-null-sink sink_name=voxmelo_test norewinds=1" \
    --load="module-native-protocol-unix socket=$dir/pulse.sock auth-anonymous=1" &
pulse_pid=$!
trap 'kill $pulse_pid 2>/dev/null; wait $pulse_pid 2>/dev/null; rm -rf "$dir"' EXIT
export PULSE_SERVER=unix:$dir/pulse.sock
for _ in $(seq 200); do
    pactl info >/dev/null 2>&1 && break
    sleep 0.05
done
pactl set-default-sink voxmelo_test
"$@"
