#!/usr/bin/env bash
# Real-time behaviour of the interrupt-driven programs, measured on the
# wall clock: how closely a run in real time keeps to virtual time, and
# how much host CPU it uses while a program waits for its interrupts.
#
#   bench/realtime.sh [BUILD_DIR]      (default: build)
#
# 1. ampel, one whole cycle (its 10 s phases included) in real time: wall
#    time against the virtual time at which it ended, and CPU use.
# 2. tunelab, one whole note ("Y", 400 units = 1 s) in real time.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
labpc=${1:-$root/build}/labpc
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

# The virtual time of the last port access, in seconds.
last_access_s() { tail -1 "$1" | awk '{ printf "%.6f", $1 / 1e9 }'; }

wall_ns() {  # the command's wall time in ns
  local start end
  start=$(date +%s%N)
  /usr/bin/time -f "%U %S" -o "$dir/cpu" "$@" >/dev/null 2>"$dir/err" || true
  end=$(date +%s%N)
  echo $((end - start))
}

# What starting and ending a process costs, from a run that takes no
# virtual time to speak of: the median of five.
baseline_ns=$(for i in 1 2 3 4 5; do wall_ns "$labpc" greeting --realtime --no-panel; done | sort -n | sed -n 3p)
echo "process start and end: $((baseline_ns / 1000)) us (greeting in real time, median of 5)"

run_timed() {  # name, then the command
  local name=$1
  shift
  local wall
  wall=$(wall_ns "$@")
  read -r user sys <"$dir/cpu"
  awk -v name="$name" -v wall_ns="$wall" -v base_ns="$baseline_ns" -v user="$user" -v sys="$sys" \
      -v virt="$(last_access_s "$dir/$name.trace")" 'BEGIN {
    wall = wall_ns / 1e9
    printf "%-8s virtual end %9.3f s   wall %9.3f s   wall - start/end - virtual %+6.1f ms   CPU %.2f s = %.2f %% of one core\n",
      name, virt, wall, (wall_ns - base_ns) / 1e6 - virt * 1000, user + sys, (user + sys) / wall * 100
  }'
}

cat >"$dir/cycle.toml" <<'TOML'
[[event]]
at = 0.5
vehicle = true
[[event]]
at = "500004 us"
vehicle = false
[[event]]
at = 29.5
keys = "\\e"
hold = "3 s"
TOML
echo "ampel: one cycle in real time (about 31 s)"
run_timed ampel "$labpc" ampel --realtime --no-panel --no-sound --scenario "$dir/cycle.toml" --trace "$dir/ampel.trace"
echo "tunelab: one whole note in real time"
run_timed tunelab "$labpc" tunelab --realtime --no-panel --no-sound --keys 'Y\e' --trace "$dir/tunelab.trace"
