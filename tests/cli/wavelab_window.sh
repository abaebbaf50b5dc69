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
# Under the sanitizers: the display stack (libdbus, the X11 libraries SDL
# loads and unloads) leaks a little at exit, beyond our code's reach; every
# other test checks our own leaks.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"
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
# A frame is written each time the station waits for a key: press the next
# key once the frame of its wait is there.
n=1
for key in s 2 1 x; do
  frame=$(printf '%s/frames/frame-%04d.png' "$dir" "$n")
  for _ in $(seq 200); do [ -e "$frame" ] && break; sleep 0.05; done
  [ -e "$frame" ] || { echo "no $frame"; kill "$pid"; exit 1; }
  sleep 0.2
  xdotool key "$key"
  n=$((n + 1))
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
