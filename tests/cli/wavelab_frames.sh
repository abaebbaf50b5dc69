#!/usr/bin/env bash
# wavelab_frames.sh LABPC: the station run a user makes to see its curves,
# "s", "z", "2", "1", "x" with PNG frames, the draw log and the port trace.
set -u
labpc=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "$*"; exit 1; }

"$labpc" wavelab --keys "sz21x" --png "$dir/frames" --draw-log "$dir/draw.log" --trace "$dir/run.trace" \
  --vcd "$dir/run.vcd" \
  >"$dir/out" 2>&1 </dev/null
status=$?
[ "$status" = 0 ] || fail "exit status $status: $(cat "$dir/out")"
[ ! -s "$dir/out" ] || fail "unexpected output: $(cat "$dir/out")"

# A frame at each of the five key waits and one at the end, each a PNG of
# 640x480 (the IHDR chunk's width and height, big-endian, at bytes 16-23).
frames=$(ls "$dir/frames" | tr '\n' ' ')
[ "$frames" = "frame-0001.png frame-0002.png frame-0003.png frame-0004.png frame-0005.png frame-0006.png " ] \
  || fail "frames: $frames"
for f in "$dir"/frames/*.png; do
  [ "$(head -c 8 "$f" | od -An -tx1 | tr -d ' \n')" = "89504e470d0a1a0a" ] || fail "$f is not a PNG"
  [ "$(od -An -tu1 -j16 -N8 "$f" | tr -s ' ' | sed 's/^ //')" = "0 0 2 128 0 0 1 224" ] || fail "$f is not 640x480"
done

# Six screens: the axes first each time, the curve after them.
[ "$(head -4 "$dir/draw.log" | tr '\n' '|')" = "initgraph 0 0|setbkcolor 0|setcolor 63|line 0 239 639 239|" ] \
  || fail "draw log begins: $(head -4 "$dir/draw.log")"
[ "$(grep -c '^setcolor 2$' "$dir/draw.log")" = 6 ] || fail "not six curves"
[ "$(grep -c '^cleardevice$' "$dir/draw.log")" = 5 ] || fail "not five clears"
[ "$(tail -1 "$dir/draw.log")" = "closegraph" ] || fail "no closegraph at the end"

# "2" sends 4097 words between the block's control words; "1" reads 4097.
[ "$(grep -c ' out w 0x308 ' "$dir/run.trace")" = 4097 ] || fail "not 4097 words sent"
[ "$(grep -c ' in w 0x308 ' "$dir/run.trace")" = 4097 ] || fail "not 4097 words read"
[ "$(grep ' out w 0x30a ' "$dir/run.trace" | awk '{print $5}' | tr '\n' ' ')" = "0x1001 0x0fff " ] \
  || fail "control words: $(grep ' out w 0x30a ' "$dir/run.trace")"

# The VCD carries the DAC's twelve bits and the ADC's ready line.
for name in dac0 dac11 adc_ready; do
  grep -qE "^\\\$var wire 1 [^ ]+ $name \\\$end$" "$dir/run.vcd" || fail "no $name in the VCD"
done
exit 0
