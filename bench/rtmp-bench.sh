#!/usr/bin/env bash
# Times our RTMP client against ffprobe and ffmpeg on the same live streams from nginx-rtmp.
#   bench/rtmp-bench.sh [runs]     (runs of the start-up measurement, default 10)
# 1. Start-up: wall time from launch (so from TCP connect) to the first video message, for
#    bench/rtmp-probe --first-video and for ffprobe reading one video packet; medians.
# 2. Throughput: a 20 Mbit/s stream received for 30 s; CPU seconds (user+system) of
#    rtmp-probe and of `ffmpeg -i rtmp://... -c copy -f null -`, and their ratio.
set -euo pipefail
cd "$(dirname "$0")/.."
runs=${1:-10}
scripts/install-deps
cmake --preset release >/dev/null
cmake --build --preset release -j8 --target rtmp-probe >/dev/null
probe=build/release/bench/rtmp-probe

work=$(mktemp -d)
pids=()
cleanup() {
  for p in "${pids[@]}"; do kill "$p" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])')
cat > "$work/nginx.conf" <<CONF
load_module /usr/lib/nginx/modules/ngx_rtmp_module.so;
daemon off;
master_process off;
worker_processes 1;
error_log $work/error.log warn;
pid $work/nginx.pid;
events { worker_connections 256; }
rtmp {
  server {
    listen 127.0.0.1:$port;
    application FCS_CHAT3/123 { live on; }
  }
}
CONF
nginx -c "$work/nginx.conf" -p "$work" -e "$work/error.log" &
pids+=($!)
for _ in $(seq 50); do (exec 3<>/dev/tcp/127.0.0.1/$port) 2>/dev/null && break; sleep 0.1; done
url=rtmp://127.0.0.1:$port/FCS_CHAT3/123

ms() { date +%s%N; }
median() { sort -n | awk '{a[NR]=$1} END {print (NR%2 ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2)}'; }

# --- 1. start-up -------------------------------------------------------------------------------
ffmpeg -hide_banner -loglevel error -nostdin -re -f lavfi -i testsrc=size=640x360:rate=25 \
  -f lavfi -i sine=frequency=440:sample_rate=44100 -c:v libx264 -preset ultrafast -g 25 -c:a aac \
  -f flv "$url/live" 2>"$work/publish-live.log" &
pids+=($!)
sleep 3
: > "$work/ours"; : > "$work/theirs"
for _ in $(seq "$runs"); do
  t0=$(ms); "$probe" "$url" live --first-video >/dev/null; t1=$(ms)
  echo $(( (t1 - t0) / 1000 )) >> "$work/ours"
  t0=$(ms)
  ffprobe -v error -select_streams v -show_entries packet=pts -read_intervals '%+#1' "$url/live" >/dev/null
  t1=$(ms)
  echo $(( (t1 - t0) / 1000 )) >> "$work/theirs"
done
ours=$(median < "$work/ours")
theirs=$(median < "$work/theirs")
awk -v o="$ours" -v t="$theirs" -v n="$runs" \
  'BEGIN { printf "start-up to first video (median of %d, ms): ours %.1f ffprobe %.1f ratio %.3f\n", n, o/1000, t/1000, o/t }'

# --- 2. throughput -----------------------------------------------------------------------------
ffmpeg -hide_banner -loglevel error -nostdin -f lavfi -i testsrc2=size=1280x720:rate=30 \
  -f lavfi -i sine=frequency=440:sample_rate=44100 -t 40 -c:v libx264 -preset ultrafast -g 60 \
  -b:v 20M -minrate 20M -maxrate 20M -bufsize 4M -x264-params nal-hrd=cbr:filler=1 -c:a aac -f flv "$work/20m.flv"
ffmpeg -hide_banner -loglevel error -nostdin -re -stream_loop -1 -i "$work/20m.flv" -c copy -f flv "$url/fast" 2>"$work/publish-fast.log" &
pids+=($!)
sleep 2
cpu() { /usr/bin/time -f '%U %S' -o "$work/time" "$@" >"$work/out" 2>"$work/err" || true; awk '{print $1+$2}' "$work/time" | tail -1; }
ours_cpu=$(cpu "$probe" "$url" fast --seconds 30)
ours_bytes=$(sed -n 's/.*bytes=\([0-9]*\).*/\1/p' "$work/out")
theirs_cpu=$(cpu ffmpeg -hide_banner -loglevel error -nostdin -i "$url/fast" -t 30 -c copy -f null -)
awk -v o="$ours_cpu" -v t="$theirs_cpu" -v b="$ours_bytes" \
  'BEGIN { printf "throughput, 30 s of a 20 Mbit/s stream (ours received %.1f Mbit/s): CPU s ours %.2f ffmpeg %.2f ratio %.3f\n", b*8/30/1e6, o, t, o/t }'
