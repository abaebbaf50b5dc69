#!/usr/bin/env bash
# wavelab_terminal.sh WAVELAB: on a UTF-8 terminal (a tmux pane) the
# start-up failure's texts look as on the PC's screen: the line feed moves
# the cursor down without returning it, so the second text starts below the
# end of the first, and code page 437's 0x81 shows as "ü". Skipped (status
# 77) without tmux.
set -u
wavelab=$1
command -v tmux >/dev/null || { echo "no tmux"; exit 77; }
session="labpc-wavelab-$$"
socket="labpc-test-$$"  # a tmux server of its own
dir=$(mktemp -d)
trap 'tmux -L "$socket" kill-server 2>/dev/null; rm -rf "$dir"' EXIT
tmux -L "$socket" new-session -d -s "$session" -x 120 -y 10 \
  "LANG=C.UTF-8 LC_ALL=C.UTF-8 '$wavelab' --no-panel --realtime 4 --keys x 2>/dev/null; echo \"status \$?\" >'$dir/status'; sleep 30"
for _ in $(seq 100); do [ -s "$dir/status" ] && break; sleep 0.1; done
[ "$(cat "$dir/status" 2>/dev/null)" = "status 1" ] || { echo "exit: $(cat "$dir/status" 2>/dev/null)"; exit 1; }
first="Graphikfehler: no graphics hardware detected"
want_second="$(printf '%*s' ${#first} '')Drücken Sie eine Taste um anzuhalten:"
screen=$(tmux -L "$socket" capture-pane -p -t "$session")
line1=$(sed -n 1p <<<"$screen")
line2=$(sed -n 2p <<<"$screen" | sed 's/[[:space:]]*$//')
[ "$line1" = "$first" ] || { echo "line 1: '$line1'"; exit 1; }
[ "$line2" = "$want_second" ] || { echo "line 2: '$line2'"; exit 1; }
exit 0
