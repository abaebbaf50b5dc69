#!/usr/bin/env bash
# wavelab_window.sh LABPC: on a display (a virtual one from xvfb-run) the
# station opens a window, in real time, and takes the keys pressed in it
# (typed with xdotool): "s", "2", "1", "x" give five frames and exit 0.
# Skipped (status 77) without xvfb-run or xdotool.
set -u
labpc=$1
command -v xvfb-run >/dev/null && command -v xdotool >/dev/null || { echo "no xvfb-run or xdotool"; exit 77; }
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cat >"$dir/session.sh" <<'SESSION'
#!/usr/bin/env bash
labpc=$1 dir=$2
"$labpc" wavelab --no-panel --no-sound --realtime 1 --png "$dir/frames" >"$dir/out" 2>&1 </dev/null &
pid=$!
window=
for _ in $(seq 100); do
  window=$(xdotool search --name '^labpc wavelab$' 2>/dev/null | head -1)
  [ -n "$window" ] && break
  sleep 0.1
done
if [ -z "$window" ]; then echo "no window"; kill "$pid"; exit 1; fi
xdotool windowfocus --sync "$window"
for key in s 2 1 x; do
  sleep 0.4
  xdotool key "$key"
done
wait "$pid"
SESSION
chmod +x "$dir/session.sh"
timeout 60 xvfb-run -a "$dir/session.sh" "$labpc" "$dir"
status=$?
[ "$status" = 0 ] || { echo "exit status $status"; cat "$dir/out"; exit 1; }
grep -q Graphikfehler "$dir/out" && { echo "graphics failed: $(cat "$dir/out")"; exit 1; }
[ "$(ls "$dir/frames" | wc -l)" = 5 ] || { echo "frames: $(ls "$dir/frames")"; exit 1; }
exit 0
