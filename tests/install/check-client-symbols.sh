#!/usr/bin/env bash
# Checks that the client carries no RTMP server code: the server side is for the local service and
# the tests. The client side's own connection must be listed, so that a binary nm cannot read (or
# one stripped of its symbols) fails rather than passes.
#   check-client-symbols.sh CLIENT
set -euo pipefail
client=$1
fail() { echo "check-client-symbols: $*" >&2; exit 1; }
symbols=$(nm -C "$client") || fail "nm cannot read $client"
grep -q 'rtmp::NetConnection' <<<"$symbols" || fail "nm lists no rtmp::NetConnection in $client"
server=$(grep 'rtmp::Server' <<<"$symbols" || true)
if [ -n "$server" ]; then
  head -n 10 <<<"$server" >&2
  fail "$(grep -c '' <<<"$server") rtmp::Server symbols in $client"
fi
echo "check-client-symbols: no server code in the client"
