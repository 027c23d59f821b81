#!/usr/bin/env bash
# Start-up of the client to the first frame of its main menu, against a bare Qt Quick window that
# shows one page, both as whole processes, side by side in one run, offscreen.
#   bench/startup-bench.sh [--check] [RUNS] [BUILD_DIR]     (default 7 runs, build/bench)
# Prints the medians of wall time and peak memory of each, their ratios, each pair's time ratio as
# min / median / max, and whether the aims hold (time at most 1.3 x the bare window in every pair,
# memory at most 1.4 x). Exits non-zero if a process fails, and with --check also when an aim is
# missed.
set -euo pipefail
check=0
args=()
for a in "$@"; do if [ "$a" = --check ]; then check=1; else args+=("$a"); fi; done
runs=${args[0]:-7}
build=${args[1]:-build/bench}
time_aim=1.3
mem_aim=1.4
cd "$(dirname "$0")/.."
for b in "$build/bench/startup-client" "$build/bench/startup-bare" "$build/tools/local-service/local-service"; do
  [ -x "$b" ] || { echo "startup-bench: $b is missing; build the ${build##*/} preset first" >&2; exit 2; }
done
export QT_QPA_PLATFORM=offscreen QT_LOGGING_RULES='*.debug=false;qt.qpa.*=false'
export XDG_RUNTIME_DIR=$(mktemp -d) HOME=$(mktemp -d)
chmod 700 "$XDG_RUNTIME_DIR"
export XDG_DATA_HOME=$HOME/data XDG_CONFIG_HOME=$HOME/config XDG_CACHE_HOME=$HOME/cache
if [ "$(id -u)" -eq 0 ]; then export QTWEBENGINE_CHROMIUM_FLAGS="--no-sandbox"; fi

svc_log=$(mktemp)
"$build/tools/local-service/local-service" --port 0 --rtmp-port 0 --fast-hash >"$svc_log" 2>&1 &
svc=$!
trap 'kill $svc 2>/dev/null || true; rm -rf "$XDG_RUNTIME_DIR" "$HOME" "$svc_log"' EXIT
for _ in $(seq 100); do grep -q '^local-service http ' "$svc_log" && break; sleep 0.05; done
url="http://$(grep -m1 '^local-service http ' "$svc_log" | awk '{print $3}')"
[ "$url" != "http://" ] || { echo "startup-bench: the local service did not start" >&2; cat "$svc_log" >&2; exit 2; }

one() { # prints "ms kb" for one run of the command
  local out start end
  out=$(mktemp)
  start=$(date +%s%N)
  if ! /usr/bin/time -f '%M' -o "$out" "$@" >/dev/null 2>&1; then
    echo "startup-bench: '$*' failed" >&2; cat "$out" >&2; rm -f "$out"; return 1
  fi
  end=$(date +%s%N)
  echo "$(( (end - start) / 1000000 )) $(tail -1 "$out")"
  rm -f "$out"
}
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }

client_ms=(); client_kb=(); bare_ms=(); bare_kb=()
# One warm-up of each so the file cache is the same for both.
one "$build/bench/startup-bare" >/dev/null
one "$build/bench/startup-client" --service "$url" >/dev/null
for i in $(seq "$runs"); do
  read -r ms kb < <(one "$build/bench/startup-bare"); bare_ms+=("$ms"); bare_kb+=("$kb")
  read -r ms kb < <(one "$build/bench/startup-client" --service "$url"); client_ms+=("$ms"); client_kb+=("$kb")
done
cm=$(printf '%s\n' "${client_ms[@]}" | median); bm=$(printf '%s\n' "${bare_ms[@]}" | median)
ck=$(printf '%s\n' "${client_kb[@]}" | median); bk=$(printf '%s\n' "${bare_kb[@]}" | median)
rt=$(awk -v a="$cm" -v b="$bm" 'BEGIN {printf "%.2f", a / b}')
rk=$(awk -v a="$ck" -v b="$bk" 'BEGIN {printf "%.2f", a / b}')
verdict() { awk -v r="$1" -v aim="$2" 'BEGIN {print (r <= aim) ? "holds" : "MISSED"}'; }
# Each pair's ratio: the two ran back to back, so a moment of load falls mostly on one pair.
pairs=$(for i in "${!client_ms[@]}"; do awk -v a="${client_ms[$i]}" -v b="${bare_ms[$i]}" 'BEGIN {printf "%.3f\n", a / b}'; done | sort -n)
pmin=$(head -1 <<<"$pairs"); pmax=$(tail -1 <<<"$pairs"); pmed=$(median <<<"$pairs")
echo "start to first frame (median of $runs): client ${cm} ms, bare window ${bm} ms, ratio ${rt}"
echo "  ratio in each pair, min / median / max: $pmin / $pmed / $pmax (aim <= $time_aim in every pair: $(verdict "$pmax" "$time_aim"))"
echo "peak memory at first frame (median):    client $((ck / 1024)) MB, bare window $((bk / 1024)) MB, ratio ${rk} (aim <= $mem_aim: $(verdict "$rk" "$mem_aim"))"
echo "runs (ms): client ${client_ms[*]} / bare ${bare_ms[*]}"
echo "load: $(cut -d' ' -f1-3 /proc/loadavg)"
if [ "$check" = 1 ] && { [ "$(verdict "$pmax" "$time_aim")" != holds ] || [ "$(verdict "$rk" "$mem_aim")" != holds ]; }; then
  echo "startup-bench: an aim is missed" >&2
  exit 1
fi
