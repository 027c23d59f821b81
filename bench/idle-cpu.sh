#!/usr/bin/env bash
# The client's processor time while nothing happens on its screen, under Xvfb with software OpenGL
# (LIBGL_ALWAYS_SOFTWARE=1: no GPU, as in virtual machines and remote desktops), over SECONDS in each
# of three places: a room whose host's stream never starts (the busy ring over the video band), a
# room whose video plays, and the main menu.
#   bench/idle-cpu.sh [--check] [SECONDS] [BUILD_DIR] [-- idle-cpu options]   (default 20 s, build/bench)
# What is measured, and the options (--size WxH, --aid AID, --screenshot PREFIX), are in
# bench/idle-cpu.cpp. Prints "waiting room X % of one core; playing room Y %; menu Z %" and the
# frames drawn a second in each; with --check exits 1 when the waiting room is over 25 %, and 2
# when the set-up fails.
set -euo pipefail
check=()
args=()
extra=()
while [ $# -gt 0 ]; do
  case "$1" in
    --check) check=(--check) ;;
    --) shift; extra=("$@"); break ;;
    *) args+=("$1") ;;
  esac
  shift
done
seconds=${args[0]:-20}
build=${args[1]:-build/bench}
cd "$(dirname "$0")/.."
[ -x "$build/bench/idle-cpu" ] || { echo "idle-cpu: $build/bench/idle-cpu is missing; build the ${build##*/} preset first" >&2; exit 2; }
. bench/room-env.sh
export LIBGL_ALWAYS_SOFTWARE=1
bench=$(realpath "$build/bench/idle-cpu")
xvfb-run -a -s "-screen 0 1280x1280x24" "$bench" "$seconds" "${check[@]}" "${extra[@]}" 2>&1 |
  grep -v -e "^QStandardPaths" -e "^PulseAudio" -e "first frame is no keyframe"
status=${PIPESTATUS[0]}
echo "load after: $(uptime)"
exit "$status"
