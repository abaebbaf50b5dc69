#!/usr/bin/env bash
# drivelab_panel.sh LABPC: drivelab on the front panel in a tmux session, as
# a user would run it: step width 1 and time constant 1000 typed at the
# prompts, a run, ESC and "e". The panel must show the motor (the step
# clock at 2 kHz, the dials) and the menu's lines, and the program must end
# with status 0. Each step waits for what it needs to see, up to a
# deadline; no step depends on how fast the host is. Exit 77 (skipped)
# without tmux.
set -u
labpc=$1
command -v tmux >/dev/null || { echo "no tmux"; exit 77; }
socket="labpc-drivelab-$$"
t() { tmux -L "$socket" "$@"; }
status_file=$(mktemp)
trap 't kill-server 2>/dev/null; rm -f "$status_file"' EXIT
t new-session -d -x 120 -y 40 "$labpc drivelab; echo \$? > $status_file; sleep 60" 2>/dev/null ||
  { echo "tmux cannot start a session here"; exit 77; }

# wait_for PATTERN: polls the pane until it shows PATTERN (grep -E), 30 s at most.
wait_for() {
  for _ in $(seq 300); do
    if t capture-pane -p | grep -qE -- "$1"; then return 0; fi
    sleep 0.1
  done
  echo "the panel never showed /$1/:"
  t capture-pane -p
  exit 1
}

wait_for "s Starten, w Schrittweite, z Zeitkonstante, e Ende"
t send-keys w
wait_for "Schrittweite ist 0\. Neuer Wert:"
t send-keys 1 Enter
wait_for "Neuer Wert:1$"
t send-keys z
wait_for "Zeitkonstante ist 0\. Neuer Wert:"
t send-keys 1000 Enter
wait_for "Neuer Wert:1000$"
t send-keys s
wait_for "step clock +counter 2, count 1000: 2000\.00 Hz"
wait_for "card memory running"
wait_for "electrical +[0-9.]+°, [1-9][0-9]* periods"
t send-keys Escape
wait_for "card memory loading"
t send-keys e
for _ in $(seq 300); do
  [ -s "$status_file" ] && break
  sleep 0.1
done
status=$(cat "$status_file")
if [ "$status" != 0 ]; then echo "exit status '$status'"; exit 1; fi
