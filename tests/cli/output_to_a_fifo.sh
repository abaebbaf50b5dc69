#!/usr/bin/env bash
# output_to_a_fifo.sh LABPC: an output path that exists and is not a regular
# file (here a FIFO, as /dev/null is a device) is written in place and left
# what it was, never replaced by a renamed temporary file.
set -u
labpc=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
mkfifo "$dir/log"
timeout 20 cat "$dir/log" >"$dir/got" &
reader=$!
"$labpc" wavelab --keys x --draw-log "$dir/log" >/dev/null 2>&1 </dev/null
status=$?
wait "$reader"
[ "$status" = 0 ] || { echo "exit status $status"; exit 1; }
[ -p "$dir/log" ] || { echo "the FIFO was replaced"; ls -l "$dir"; exit 1; }
[ "$(head -1 "$dir/got")" = "initgraph 0 0" ] || { echo "read: $(head -3 "$dir/got")"; exit 1; }
[ -z "$(ls "$dir" | grep tmp)" ] || { echo "temporary files left: $(ls "$dir")"; exit 1; }
exit 0
