#!/usr/bin/env bash
# Times our RTMP client against ffprobe and ffmpeg on the same live streams from nginx-rtmp.
#   bench/rtmp-bench.sh [--check] [start-up runs (default 10)] [throughput runs (default 3)]
# 1. Start-up: wall time from launch (so from TCP connect) to the first video frame that decodes,
#    for bench/rtmp-probe-decode and for ffprobe as installed and tuned for a fast start; min /
#    median / max and the ratios of the medians. Aim <= 0.5. The stream has a key frame every
#    second and a player's first picture waits for the next one, so each run starts after a random
#    wait of 0-1 s: a fixed start would always meet the interval at the same point.
#    Tuned is -fflags nobuffer -probesize 1000000 -analyzeduration 1100000: ffprobe shows only the
#    streams it found while probing, and the audio comes first, so probing must last until the
#    first video packet, at most one key-frame interval later (with -analyzeduration 0, which means
#    the default of 5 s, and -probesize 32 it stops at the first audio packet and never decodes
#    video).
# 2. Throughput: a 20 Mbit/s stream received for 30 s, side by side; CPU seconds (user+system) of
#    rtmp-probe and of `ffmpeg -i rtmp://... -c copy -f null -`, and their ratio, in every run, and
#    the ratios' min / median / max. Aim <= 0.5 in every run (0.3 hoped for).
# Exits non-zero when a set-up step fails (nginx not listening, a publisher gone, a stream that
# never arrives) or when a peer or our probe crashes; with --check also when an aim is missed
# (otherwise a missed aim is only reported).
# Needs nginx with its RTMP module, ffmpeg and perf (scripts/install-deps installs them).
set -euo pipefail
cd "$(dirname "$0")/.."
check=0
args=()
for a in "$@"; do if [ "$a" = --check ]; then check=1; else args+=("$a"); fi; done
runs=${args[0]:-10}
tp_runs=${args[1]:-3}
missed=0
limit_s=15 # the longest any single wait may take
scripts/install-deps
cmake --preset bench >/dev/null
cmake --build --preset bench -j5 --target rtmp-probe rtmp-probe-decode >/dev/null
probe=build/bench/bench/rtmp-probe
probe_decode=build/bench/bench/rtmp-probe-decode

work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
die() {
  echo "rtmp-bench: $*" >&2
  for f in "$work"/*.log; do [ -s "$f" ] && { echo "--- $f" >&2; tail -5 "$f" >&2; }; done
  exit 1
}
# A background peer that is gone has crashed or given up: nothing measured after that is valid.
alive() { kill -0 "$1" 2>/dev/null || die "$2 is not running any more"; }

port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
cat > "$work/nginx.conf" <<CONF
load_module /usr/lib/nginx/modules/ngx_rtmp_module.so;
daemon off;
master_process off;
worker_processes 1;
error_log $work/nginx.log warn;
pid $work/nginx.pid;
events { worker_connections 256; }
rtmp {
  server {
    listen 127.0.0.1:$port;
    application FCS_CHAT3/123 { live on; }
  }
}
CONF
nginx -c "$work/nginx.conf" -p "$work" -e "$work/nginx.log" &
nginx_pid=$!
pids+=($nginx_pid)
up=0
for _ in $(seq 50); do (exec 3<>/dev/tcp/127.0.0.1/$port) 2>/dev/null && { up=1; break; }; sleep 0.1; done
[ $up = 1 ] || die "nginx does not listen on port $port"
alive $nginx_pid nginx
url=rtmp://127.0.0.1:$port/FCS_CHAT3/123

ms() { date +%s%N; }
median() { sort -n | awk '{a[NR]=$1} END {print (NR%2 ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2)}'; }
# "min / median / max" of the numbers in file $1, divided by $2 (1000: µs to ms), with $3 decimals.
spread() { sort -n "$1" | awk -v d="$2" -v p="${3:-1}" '{a[NR]=$1} END {m=(NR%2 ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2); f="%." p "f"; printf f " / " f " / " f, a[1]/d, m/d, a[NR]/d}'; }
# A wait of 0-1 s, so a run starts at a random point of the stream's key-frame interval.
random_start() { sleep "$(awk -v r="$RANDOM" 'BEGIN { printf "%.3f", r / 32768 }')"; }
verdict() { awk -v v="$1" -v aim="$2" 'BEGIN { print (v <= aim ? "aim holds" : "aim MISSED") }'; }

# Waits for a stream to carry video, so no measurement starts on a stream that is not there.
await_stream() {
  "$probe" "$url" "$1" --seconds 1 --limit $((limit_s * 1000)) >"$work/await.out" 2>"$work/await.log" ||
    die "stream $1 never carried video (rtmp-probe exit $?)"
}

# ffprobe's wall time to its first decoded video frame, in µs, or "none" when it printed none within
# the limit. Any other end of ffprobe (an error, a crash) stops the benchmark.
ffprobe_first_frame() {
  local t0 t1=none line rc=0
  t0=$(ms)
  coproc FP { exec timeout $limit_s stdbuf -oL ffprobe -v error "$@" -show_entries frame=media_type -of compact \
    "$url/live" 2>>"$work/ffprobe.log"; }
  local fp_pid=$FP_PID fd
  # A copy: bash drops FP once the coprocess ends, and a read from it would then read stdin.
  exec {fd}<&"${FP[0]}"
  while IFS= read -r line <&$fd; do
    if [[ $line == *media_type=video* ]]; then t1=$(ms); break; fi
  done
  exec {fd}<&-
  kill "$fp_pid" 2>/dev/null || true
  wait "$fp_pid" || rc=$?
  # 143: stopped here after its frame; 124: the time limit.
  case $rc in
    143 | 124) ;;
    *) [ "$t1" != none ] || die "ffprobe $* ended with status $rc before any video frame" ;;
  esac
  if [ "$t1" = none ]; then echo none; else echo $(( (t1 - t0) / 1000 )); fi
}

# --- 1. start-up -------------------------------------------------------------------------------
ffmpeg -hide_banner -loglevel error -nostdin -re -f lavfi -i testsrc=size=640x360:rate=25 \
  -f lavfi -i sine=frequency=440:sample_rate=44100 -c:v libx264 -preset ultrafast -g 25 -c:a aac \
  -f flv "$url/live" 2>"$work/publish-live.log" &
live_pid=$!
pids+=($live_pid)
await_stream live
tuned=(-fflags nobuffer -probesize 1000000 -analyzeduration 1100000)
: > "$work/ours"; : > "$work/installed"; : > "$work/tuned"
tuned_none=0
for _ in $(seq "$runs"); do
  alive $live_pid "the live publisher"
  random_start
  t0=$(ms)
  "$probe_decode" "$url" live --first-frame --limit $((limit_s * 1000)) >"$work/first.out" 2>"$work/first.log" ||
    die "rtmp-probe-decode found no picture (exit $?)"
  t1=$(ms)
  echo $(( (t1 - t0) / 1000 )) >> "$work/ours"
  random_start
  ffprobe_first_frame | grep -v none >> "$work/installed" || die "ffprobe as installed decoded no video frame in $limit_s s"
  # Once the tuned ffprobe has shown it does not decode video, the further runs would only wait out
  # the limit again.
  if [ $tuned_none = 0 ]; then
    random_start
    f=$(ffprobe_first_frame "${tuned[@]}")
    if [ "$f" = none ]; then tuned_none=1; else echo "$f" >> "$work/tuned"; fi
  fi
done
ours=$(median < "$work/ours")
installed=$(median < "$work/installed")
echo "start-up to the first decoded frame, ms (min / median / max of $runs, each from a random point of the key-frame interval):"
echo "  ours $(spread "$work/ours" 1000); ffprobe as installed $(spread "$work/installed" 1000)"
v=$(awk -v o="$ours" -v t="$installed" 'BEGIN { print (o / t <= 0.5 ? "aim holds" : "aim MISSED") }')
[ "$v" = "aim holds" ] || missed=1
awk -v o="$ours" -v t="$installed" -v v="$v" 'BEGIN {
  printf "  ratio of the medians, ours / ffprobe as installed: %.3f (aim <= 0.5: %s)\n", o / t, v }'
if [ -s "$work/tuned" ]; then
  tuned_ms=$(median < "$work/tuned")
  v=$(awk -v o="$ours" -v t="$tuned_ms" 'BEGIN { print (o / t <= 0.5 ? "aim holds" : "aim MISSED") }')
  [ "$v" = "aim holds" ] || missed=1
  echo "  ffprobe tuned (${tuned[*]}): $(spread "$work/tuned" 1000) ($(wc -l < "$work/tuned") runs)"
  awk -v o="$ours" -v t="$tuned_ms" -v v="$v" 'BEGIN {
    printf "  ratio of the medians, ours / ffprobe tuned: %.3f (aim <= 0.5: %s)\n", o / t, v }'
fi
if [ $tuned_none = 1 ]; then
  missed=1
  echo "  ffprobe tuned (${tuned[*]}): no video frame within $limit_s s, so no ratio"
fi

# --- 2. throughput -----------------------------------------------------------------------------
ffmpeg -hide_banner -loglevel error -nostdin -f lavfi -i testsrc2=size=1280x720:rate=30 \
  -f lavfi -i sine=frequency=440:sample_rate=44100 -t 40 -c:v libx264 -preset ultrafast -g 60 \
  -b:v 20M -minrate 20M -maxrate 20M -bufsize 4M -x264-params nal-hrd=cbr:filler=1 -c:a aac -f flv "$work/20m.flv" \
  2>"$work/encode.log" || die "could not make the 20 Mbit/s file"
ffmpeg -hide_banner -loglevel error -nostdin -re -stream_loop -1 -i "$work/20m.flv" -c copy -f flv "$url/fast" 2>"$work/publish-fast.log" &
fast_pid=$!
pids+=($fast_pid)
await_stream fast
# Runs one measured process; its CPU seconds (user + system of it and its children, from perf's
# task clock: /usr/bin/time gives hundredths, too coarse for 0.1 s) go to $1.cpu. perf stat
# reports a workload killed by a signal as a success, so /usr/bin/time inside it gives the status.
# A non-zero exit (a crash, a refused connection, a stream that stopped) stops the benchmark.
cpu() {
  local name=$1; shift
  perf stat -x, -e task-clock -o "$work/$name.perf" -- /usr/bin/time -o "$work/$name.time" "$@" \
    >"$work/$name.out" 2>"$work/$name.log" || die "$name ended with status $? ($*)"
  awk -F, '$3 == "task-clock" { printf "%.4f\n", $1 / 1000 }' "$work/$name.perf" > "$work/$name.cpu"
  [ -s "$work/$name.cpu" ] || die "perf gave no task clock for $name"
}
all_hold=1
for run in $(seq "$tp_runs"); do
  alive $fast_pid "the 20 Mbit/s publisher"
  cpu ours "$probe" "$url" fast --seconds 30 --limit $((limit_s * 1000)) &
  p_ours=$!
  cpu ffmpeg timeout $((30 + 2 * limit_s)) ffmpeg -hide_banner -loglevel error -nostdin -i "$url/fast" -t 30 -c copy -f null - &
  p_ff=$!
  wait $p_ours || exit 1
  wait $p_ff || exit 1
  alive $nginx_pid nginx
  ours_cpu=$(cat "$work/ours.cpu")
  theirs_cpu=$(cat "$work/ffmpeg.cpu")
  ours_bytes=$(sed -n 's/.*bytes=\([0-9]*\).*/\1/p' "$work/ours.out")
  mbit=$(awk -v b="$ours_bytes" 'BEGIN { printf "%.1f", b * 8 / 30 / 1e6 }')
  # A stream that did not flow would make any CPU figure look good.
  awk -v m="$mbit" 'BEGIN { exit !(m >= 15) }' || die "ours received only $mbit Mbit/s of the 20"
  ratio=$(awk -v o="$ours_cpu" -v t="$theirs_cpu" 'BEGIN { printf "%.3f", o / t }')
  v=$(verdict "$ratio" 0.5)
  [ "$v" = "aim holds" ] || all_hold=0
  echo "$ratio" >> "$work/ratios"
  echo "throughput run $run, 30 s of 20 Mbit/s (ours received $mbit Mbit/s): CPU s ours $ours_cpu, ffmpeg -c copy $theirs_cpu, ratio $ratio (aim <= 0.5, hoped 0.3: $v)"
done
echo "throughput: ratio min / median / max of $tp_runs runs: $(spread "$work/ratios" 1 3)"
if [ $all_hold = 1 ]; then echo "throughput: the aim holds in all $tp_runs runs"; else echo "throughput: the aim is MISSED in at least one of $tp_runs runs"; missed=1; fi
echo "load: $(cut -d' ' -f1-3 /proc/loadavg)"
if [ $check = 1 ] && [ $missed = 1 ]; then
  echo "rtmp-bench: an aim is missed" >&2
  exit 1
fi
