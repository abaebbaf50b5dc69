#!/usr/bin/env bash
# tunelab_vcd.sh LABPC SIGROK_CLI: plays "Y" (divisor 4545) with tunelab,
# dumps the card's signals as VCD and lets sigrok-cli's timing decoder
# measure counter 0's OUT: 440 periods of 2.2725 ms (440.04 Hz) in the
# one-second note. Exit 77 (skipped) without sigrok-cli.
set -u
labpc=$1
sigrok=${2:-}
[ -n "$sigrok" ] && [ -x "$sigrok" ] || { echo "sigrok-cli not installed (Debian: sigrok-cli)"; exit 77; }
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
"$labpc" tunelab --keys 'Y\e' --vcd "$dir/y.vcd" </dev/null || { echo "tunelab failed"; exit 1; }
# Lines like "timing-1: 2.273 ms (440.044 Hz)", one per period.
# 1 ns steps taken 100 at a time: 10 MHz is plenty for a 2.27 ms period.
"$sigrok" -I vcd:downsample=100 -i "$dir/y.vcd" -P timing:data=counter0_out_speaker:edge=rising -A timing=time 2>&1 |
  awk '
    / ms \(/ { ms = $2; if (ms > 2.26 && ms < 2.285) tone++; else other++ }
    END {
      printf "periods of 2.27 ms: %d, others: %d\n", tone, other
      if (tone < 438 || tone > 441) { print "expected 440 periods of the 440 Hz tone"; exit 1 }
    }'
