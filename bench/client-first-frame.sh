#!/usr/bin/env bash
# The shipped client from its process start, through the main menu and the online list, to the
# first frame that shows a host's picture in its room, against ffplay tuned for latency from its
# process start to its first picture of the same stream; alternately, on one X server (Xvfb).
#   bench/client-first-frame.sh [--check] [PAIRS] [BUILD_DIR]     (default 7 pairs, build/bench)
# The figure of a later room's first frame, from a tap in a client already running, is
# bench/room-first-frame.sh's; this one is the fair pair: both sides start as new processes and
# must find the stream themselves (the client also fetches the host list and the host's state).
# What is timed is in bench/client-first-frame.cpp. The local service takes the addresses the build
# gives the client (its web host and the ten room ports), so no other one may run meanwhile.
# Prints every pair, min / median / max, the ratios (aim <= 1.0) and where the client's time went;
# exits 2 when the set-up fails, and with --check 1 when the aim is missed.
set -euo pipefail
check=()
args=()
for a in "$@"; do if [ "$a" = --check ]; then check=(--check); else args+=("$a"); fi; done
pairs=${args[0]:-7}
build=${args[1]:-build/bench}
cd "$(dirname "$0")/.."
for b in "$build/bench/client-first-frame" "$build/bench/libclient-drive.so" "$build/bench/libffplay-first-frame.so" \
  "$build/src/NOVA528APP_FID_4826093"; do
  [ -f "$b" ] || { echo "client-first-frame: $b is missing; build the ${build##*/} preset first" >&2; exit 2; }
done
command -v ffplay >/dev/null || { echo "client-first-frame: ffplay is missing (scripts/install-deps)" >&2; exit 2; }
. bench/room-env.sh
bench=$(realpath "$build/bench/client-first-frame")
client=$(realpath "$build/src/NOVA528APP_FID_4826093")
shot=${CLIENT_FIRST_FRAME_SHOT:-}
xvfb-run -a -s "-screen 0 1280x1280x24" "$bench" "$pairs" --client "$client" ${shot:+--screenshot "$shot"} "${check[@]}" 2>&1 |
  grep -v -e "^QStandardPaths" -e "^PulseAudio" -e "first frame is no keyframe"
status=${PIPESTATUS[0]}
echo "load after: $(uptime)"
exit "$status"
