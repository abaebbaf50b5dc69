#!/usr/bin/env bash
# interrupt.sh LABPC: Ctrl-C (SIGINT) during a run in real time ends it as
# the panel's quit key does: exit status 130, and the trace finished and in
# place, with no temporary file left beside it.
set -u
labpc=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
"$labpc" chaser --no-panel --switches 0x80 --trace "$dir/c.trace" </dev/null 2>"$dir/err" &
pid=$!
sleep 0.7
kill -INT "$pid"
wait "$pid"
status=$?
[ "$status" = 130 ] || { echo "exit status $status, expected 130"; cat "$dir/err"; exit 1; }
grep -q "stopped by the user" "$dir/err" || { echo "no message"; cat "$dir/err"; exit 1; }
[ "$(head -1 "$dir/c.trace")" = "1000 out b 0x303 0x8b" ] || { echo "trace does not start as it should"; exit 1; }
[ "$(ls "$dir" | wc -l)" = 2 ] || { echo "left over:"; ls "$dir"; exit 1; }
echo "ok: $(wc -l <"$dir/c.trace") trace lines"
