#!/usr/bin/env bash
# A tap on a host row to the host's first picture in the client's window, against `ffplay -autoexit`
# reaching its first picture of the same stream, alternately in one run, on one X server (Xvfb).
#   bench/room-first-frame.sh [RUNS] [BUILD_DIR]      (default 7 runs, build/bench)
# This is "a later room's first frame": the client is already running, with the menu and the list
# shown and its first room visit made, while ffplay starts as a new process. The fair pair, both
# from their process start, is bench/client-first-frame.sh.
#
# What is timed (both on the monotonic clock, both to the first picture on the screen):
# - the client: the whole client with its window on the X server, the local service in its
#   process (on a thread of its own) on free ports; from the mouse click on the host's row in the
#   online list (the host actions open; "視訊聊天" is clicked as soon as it shows) to the first
#   frame swapped to the window once the room's video sink holds a picture, confirmed by a grab in
#   which the video area shows the host's picture. "from 視訊聊天" starts at that second click.
# - ffplay: a new process each run, playing the stream the client plays (the host's stream of the
#   same room on the same media server: -rtmp_conn gives it the room's connect arguments, so the
#   server lets it in as a guest); from just before the process starts to the first SDL present
#   that follows a texture copy, noted inside ffplay by ffplay-first-frame.so (LD_PRELOAD). "from
#   its open" starts at its avformat_open_input().
# Each starts with nobody in the room, so the host's stream starts as it joins. The first visit
# after the client's start (it loads the decoders) is shown apart and not in the medians.
#
# Two passes: ffplay as it comes (the aim, ratio client/ffplay <= 0.5, is on this one), then ffplay
# tuned for latency (-fflags nobuffer -probesize 32 -analyzeduration 0), for comparison.
# Prints every run, the medians and the ratios; exits non-zero when the aim is missed or a run fails.
set -euo pipefail
runs=${1:-7}
build=${2:-build/bench}
cd "$(dirname "$0")/.."
for b in "$build/bench/room-first-frame" "$build/bench/libffplay-first-frame.so"; do
  [ -x "$b" ] || [ -f "$b" ] || { echo "room-first-frame: $b is missing; build the ${build##*/} preset first" >&2; exit 2; }
done
command -v ffplay >/dev/null || { echo "room-first-frame: ffplay is missing (scripts/install-deps)" >&2; exit 2; }
. bench/room-env.sh
bench=$(realpath "$build/bench/room-first-frame")
xvfb-run -a -s "-screen 0 1280x1280x24" bash -c '
  set -u
  echo "== ffplay -autoexit"
  "$0" "$1" 2>&1 | grep -v -e "^QStandardPaths" -e "^PulseAudio" -e "first frame is no keyframe"
  status=${PIPESTATUS[0]}
  echo "== ffplay -autoexit -fflags nobuffer -probesize 32 -analyzeduration 0 (for comparison)"
  "$0" "$1" --ffplay-options "-fflags nobuffer -probesize 32 -analyzeduration 0" 2>&1 |
    grep -v -e "^QStandardPaths" -e "^PulseAudio" -e "first frame is no keyframe" || true
  exit "$status"' "$bench" "$runs"
