#!/usr/bin/env bash
# Times the media layer as whole processes against nginx-rtmp, side by side with ffmpeg:
#   decode CPU of 640x480 30 fps H.264+AAC (media-play vs ffmpeg -f null), publish CPU of the
#   scripted 320x240 10 fps camera plus microphone, the longest gap between UI event-loop turns
#   while playing, and the resident size over a long play.
#   bench/media-bench.sh                 60 s runs, 120 s memory run
#   SECONDS_RUN=30 RSS_SECONDS=600 bench/media-bench.sh
set -euo pipefail
cd "$(dirname "$0")/.."
RUN=${SECONDS_RUN:-60}
RSS_RUN=${RSS_SECONDS:-120}

scripts/install-deps
cmake --preset release >/dev/null
cmake --build --preset release -j8 --target media-play media-publish >/dev/null
PLAY=build/release/bench/media-play
PUBLISH=build/release/bench/media-publish
export QT_QPA_PLATFORM=offscreen QT_LOGGING_RULES='qt.*=false'

dir=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$dir"
}
trap cleanup EXIT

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
pids+=($!)
for _ in $(seq 50); do (echo >/dev/tcp/127.0.0.1/$port) 2>/dev/null && break; sleep 0.1; done
url=rtmp://127.0.0.1:$port/live

# The source: live H.264 (4:2:0, as cameras give) + AAC, long enough for every run below.
total=$((RUN + RSS_RUN + 40))
ffmpeg -hide_banner -loglevel error -nostdin -re -f lavfi -i testsrc=size=640x480:rate=30 -re -f lavfi \
  -i sine=f=440:r=44100 -t "$total" -pix_fmt yuv420p -c:v libx264 -preset veryfast -tune zerolatency -g 60 -b:v 1500k \
  -c:a aac -b:a 96k -f flv "$url/src" 2>/dev/null &
pids+=($!)
sleep 3

timed() { # file command... : runs it under /usr/bin/time, figures into file
  local out=$1; shift
  /usr/bin/time -f "cpu_user=%U cpu_sys=%S peak_rss_kb=%M wall=%e" -o "$out.time" "$@" >"$out.out" 2>"$out.err"
}

echo "media-bench: ${RUN} s runs side by side on $url/src ..."
timed "$dir/ours" "$PLAY" "$url" src "$RUN" &
p1=$!
timed "$dir/ffmpeg" ffmpeg -hide_banner -nostdin -stats_period 1 -i "$url/src" -t "$RUN" -f null - &
p2=$!
timed "$dir/gaps" "$PLAY" "$url" src "$RUN" --gaps &
p3=$!
timed "$dir/publish" "$PUBLISH" "$url" pub "$RUN" 320 240 10 &
p4=$!
# The same 2 ms tick in a loop with nothing else to do: what the machine's scheduler alone gives.
timed "$dir/idle" "$PLAY" idle - "$RUN" --gaps &
p5=$!
wait $p1 $p2 $p3 $p4 $p5

cpu() { awk '{split($1,u,"="); split($2,s,"="); printf "%.2f", u[2]+s[2]}' "$1.time"; }
ours_cpu=$(cpu "$dir/ours"); ff_cpu=$(cpu "$dir/ffmpeg"); pub_cpu=$(cpu "$dir/publish")
ours_frames=$(grep -o 'frames=[0-9]*' "$dir/ours.out" | head -1 | cut -d= -f2)
ff_frames=$(tr '\r' '\n' <"$dir/ffmpeg.err" | grep -o 'frame= *[0-9]*' | tail -1 | tr -dc 0-9)
echo "decode (ours):   $(cat "$dir/ours.time")  $(cat "$dir/ours.out")"
echo "decode (ffmpeg): $(cat "$dir/ffmpeg.time")  frames=$ff_frames"
awk -v a="$ours_cpu" -v b="$ff_cpu" -v fa="$ours_frames" -v fb="$ff_frames" 'BEGIN {
  printf "decode CPU ratio ours/ffmpeg: %.2f (aim <= 1.3); per frame: %.3f ms vs %.3f ms, ratio %.2f\n",
    a / b, 1000 * a / fa, 1000 * b / fb, (a / fa) / (b / fb) }'
echo "publish: $(cat "$dir/publish.time")  $(cat "$dir/publish.out")"
awk -v c="$pub_cpu" -v r="$RUN" 'BEGIN { printf "publish CPU per second of stream: %.4f s (aim <= 0.05)\n", c / r }'
gapfig() { grep -o 'loop_gap_p99_ms=[0-9.-]* loop_gaps_over_10ms=[0-9]*' "$1.out"; grep -o 'max_loop_gap_ms=[0-9.-]*' "$1.out"; }
echo "UI loop while playing (beyond the 2 ms tick; aim max <= 8 ms): $(gapfig "$dir/gaps" | tr '\n' ' ')"
echo "UI loop idle, same machine, same time:                      $(gapfig "$dir/idle" | tr '\n' ' ')"
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"

echo "media-bench: ${RSS_RUN} s memory run ..."
timed "$dir/rss" "$PLAY" "$url" src "$RSS_RUN" --rss-every 10
grep rss_kb "$dir/rss.out" | tr '\n' ' '; echo
awk '/^t=/ { split($2,v,"="); n++; if (n == 2) first = v[2]; last = v[2] } END {
  if (n >= 3) printf "RSS from 20 s to the end: %d kB -> %d kB (%+.1f%%)\n", first, last, 100 * (last - first) / first }' "$dir/rss.out"
echo "peak: $(cat "$dir/rss.time")"
