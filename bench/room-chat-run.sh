#!/usr/bin/env bash
# A long stay in a room while the host's video plays and other users' chat lines arrive through the
# local service's chat relay, on an X server of its own (Xvfb), with the whole client and its window.
#   bench/room-chat-run.sh [SECONDS] [LINES_PER_SECOND] [BUILD_DIR]   (default 600 s, 20, build/bench)
#
# What is measured on the client's UI thread, from the first line on (room-chat-run.cpp says how):
# the longest gap of a 1 ms timer (aim <= 16 ms) with an event posted from another thread as a
# second probe; the UI thread's time to add a line, the first thousand against the last (aim:
# the same); each frame's UI-thread part; memory (RSS) after the first minute against the end
# (aim: flat); the host's pictures each minute, to show the video played throughout.
# The machine is shared: its load (uptime) is printed before and after.
# Exits non-zero when an aim is missed or the set-up fails.
set -euo pipefail
seconds=${1:-600}
rate=${2:-20}
build=${3:-build/bench}
cd "$(dirname "$0")/.."
[ -x "$build/bench/room-chat-run" ] || { echo "room-chat-run: $build/bench/room-chat-run is missing; build the ${build##*/} preset first" >&2; exit 2; }
. bench/room-env.sh
set +e
xvfb-run -a -s "-screen 0 1280x1280x24" "$build/bench/room-chat-run" "$seconds" --rate "$rate" 2>&1 |
  grep -v -e "^QStandardPaths" -e "^PulseAudio"
status=${PIPESTATUS[0]}
set -e
echo "load after:  $(uptime)"
exit "$status"
