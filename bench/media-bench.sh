#!/usr/bin/env bash
# Times the media layer as whole processes against nginx-rtmp, side by side with ffmpeg:
#   decode CPU of 640x480 30 fps H.264+AAC (media-play vs ffmpeg -f null), publish CPU of the
#   scripted 320x240 10 fps camera plus microphone, the longest gap between UI event-loop turns
#   while playing, and the resident size over a long play; each figure next to its aim.
# Exits non-zero when a set-up step fails (nginx not listening, the source gone, nothing decoded)
# or when a peer or one of our tools crashes; a missed aim is only reported.
#   bench/media-bench.sh                 60 s runs, 120 s memory run
#   SECONDS_RUN=30 RSS_SECONDS=600 bench/media-bench.sh
set -euo pipefail
cd "$(dirname "$0")/.."
RUN=${SECONDS_RUN:-60}
RSS_RUN=${RSS_SECONDS:-120}

scripts/install-deps
cmake --preset bench >/dev/null
cmake --build --preset bench -j5 --target media-play media-publish >/dev/null
PLAY=build/bench/bench/media-play
PUBLISH=build/bench/bench/media-publish
export QT_QPA_PLATFORM=offscreen QT_LOGGING_RULES='qt.*=false'

dir=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$dir"
}
trap cleanup EXIT
die() {
  echo "media-bench: $*" >&2
  for f in "$dir"/*.err "$dir"/*.log; do [ -s "$f" ] && { echo "--- $f" >&2; tail -5 "$f" >&2; }; done
  exit 1
}
alive() { kill -0 "$1" 2>/dev/null || die "$2 is not running any more"; }
verdict() { awk -v v="$1" -v aim="$2" 'BEGIN { print (v <= aim ? "aim holds" : "aim MISSED") }'; }

port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
cat >"$dir/nginx.conf" <<CONF
daemon off;
master_process off;
worker_processes 1;
error_log $dir/error.log warn;
pid $dir/nginx.pid;
load_module /usr/lib/nginx/modules/ngx_rtmp_module.so;
events { worker_connections 64; }
rtmp { server { listen 127.0.0.1:$port; chunk_size 4096; application live { live on; } } }
CONF
/usr/sbin/nginx -p "$dir" -c "$dir/nginx.conf" -e "$dir/error.log" &
nginx_pid=$!
pids+=($nginx_pid)
up=0
for _ in $(seq 50); do (echo >/dev/tcp/127.0.0.1/$port) 2>/dev/null && { up=1; break; }; sleep 0.1; done
[ $up = 1 ] || die "nginx does not listen on port $port"
url=rtmp://127.0.0.1:$port/live

# The source: live H.264 (4:2:0, as cameras give) + AAC, long enough for every run below.
total=$((RUN + RSS_RUN + 40))
ffmpeg -hide_banner -loglevel error -nostdin -re -f lavfi -i testsrc=size=640x480:rate=30 -re -f lavfi \
  -i sine=f=440:r=44100 -t "$total" -pix_fmt yuv420p -c:v libx264 -preset veryfast -tune zerolatency -g 60 -b:v 1500k \
  -c:a aac -b:a 96k -f flv "$url/src" 2>"$dir/source.log" &
src_pid=$!
pids+=($src_pid)
sleep 3
alive $src_pid "the source publisher"

timed() { # file command... : runs it under /usr/bin/time, figures into file; a failure stops here
  local out=$1; shift
  /usr/bin/time -f "cpu_user=%U cpu_sys=%S peak_rss_kb=%M wall=%e" -o "$out.time" "$@" >"$out.out" 2>"$out.err" ||
    die "$(basename "$out") ended with status $? ($*)"
}

echo "media-bench: ${RUN} s runs side by side on $url/src ..."
timed "$dir/ours" "$PLAY" "$url" src "$RUN" &
p1=$!
timed "$dir/ffmpeg" timeout $((RUN + 30)) ffmpeg -hide_banner -nostdin -stats_period 1 -i "$url/src" -t "$RUN" -f null - &
p2=$!
timed "$dir/gaps" "$PLAY" "$url" src "$RUN" --gaps &
p3=$!
timed "$dir/publish" "$PUBLISH" "$url" pub "$RUN" 320 240 10 &
p4=$!
# The same 2 ms tick in a loop with nothing else to do: what the machine's scheduler alone gives.
timed "$dir/idle" "$PLAY" idle - "$RUN" --gaps &
p5=$!
# One by one: wait with several ids gives only the last one's status.
for p in $p1 $p2 $p3 $p4 $p5; do wait $p || exit 1; done
alive $nginx_pid nginx
alive $src_pid "the source publisher"

cpu() { awk '{split($1,u,"="); split($2,s,"="); printf "%.2f", u[2]+s[2]}' "$1.time"; }
ours_cpu=$(cpu "$dir/ours"); ff_cpu=$(cpu "$dir/ffmpeg"); pub_cpu=$(cpu "$dir/publish")
ours_frames=$(grep -o 'frames=[0-9]*' "$dir/ours.out" | head -1 | cut -d= -f2)
ff_frames=$(tr '\r' '\n' <"$dir/ffmpeg.err" | grep -o 'frame= *[0-9]*' | tail -1 | tr -dc 0-9)
# Nothing decoded would make any CPU figure look good.
[ "${ours_frames:-0}" -gt 0 ] || die "media-play decoded no frame"
[ "${ff_frames:-0}" -gt 0 ] || die "ffmpeg decoded no frame"
echo "decode (ours):   $(cat "$dir/ours.time")  $(cat "$dir/ours.out")"
echo "decode (ffmpeg): $(cat "$dir/ffmpeg.time")  frames=$ff_frames"
ratio=$(awk -v a="$ours_cpu" -v b="$ff_cpu" 'BEGIN { printf "%.2f", a / b }')
awk -v a="$ours_cpu" -v b="$ff_cpu" -v fa="$ours_frames" -v fb="$ff_frames" -v v="$(verdict "$ratio" 1.3)" 'BEGIN {
  printf "decode CPU ratio ours/ffmpeg: %.2f (aim <= 1.3: %s); per frame: %.3f ms vs %.3f ms, ratio %.2f\n",
    a / b, v, 1000 * a / fa, 1000 * b / fb, (a / fa) / (b / fb) }'
echo "publish: $(cat "$dir/publish.time")  $(cat "$dir/publish.out")"
per_s=$(awk -v c="$pub_cpu" -v r="$RUN" 'BEGIN { printf "%.4f", c / r }')
echo "publish CPU per second of stream: $per_s s (aim <= 0.05: $(verdict "$per_s" 0.05))"
gapfig() { grep -o 'loop_gap_p99_ms=[0-9.-]* loop_gaps_over_10ms=[0-9]*' "$1.out"; grep -o 'max_loop_gap_ms=[0-9.-]*' "$1.out"; }
max_gap=$(grep -o 'max_loop_gap_ms=[0-9.-]*' "$dir/gaps.out" | cut -d= -f2)
echo "UI loop while playing (beyond the 2 ms tick): $(gapfig "$dir/gaps" | tr '\n' ' ')(aim max <= 8 ms: $(verdict "$max_gap" 8))"
echo "UI loop idle, same machine, same time:        $(gapfig "$dir/idle" | tr '\n' ' ')"
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"

echo "media-bench: ${RSS_RUN} s memory run ..."
timed "$dir/rss" "$PLAY" "$url" src "$RSS_RUN" --rss-every 10
grep rss_kb "$dir/rss.out" | tr '\n' ' '; echo
alive $src_pid "the source publisher"
[ "$(grep -o 'frames=[0-9]*' "$dir/rss.out" | head -1 | cut -d= -f2)" -gt 0 ] || die "the memory run decoded no frame"
# "Flat" read as: at most 5 % more from 20 s on, once the decoders and buffers are all made.
awk '/^t=/ { split($2,v,"="); n++; if (n == 2) first = v[2]; last = v[2] } END {
  if (n < 3) { print "RSS: too few samples for a trend"; exit }
  g = 100 * (last - first) / first
  printf "RSS from 20 s to the end: %d kB -> %d kB (%+.1f%%; aim flat, at most +5%%: %s)\n", first, last, g,
    (g <= 5 ? "aim holds" : "aim MISSED") }' "$dir/rss.out"
echo "peak: $(cat "$dir/rss.time")"
