#!/usr/bin/env bash
# tunelab_wav.sh LABPC AUBIOPITCH: plays "Y" for 400 units (one second) with
# tunelab, writes the WAV and lets aubiopitch judge it: the tone must be
# 440 Hz (divisor 4545 at 2 MHz) and sound for one second. Exit 77 (skipped)
# without aubiopitch.
set -u
labpc=$1
aubiopitch=${2:-}
[ -n "$aubiopitch" ] && [ -x "$aubiopitch" ] || { echo "aubiopitch not installed (Debian: aubio-tools)"; exit 77; }
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
if ! "$labpc" tunelab --keys 'Y\e' --wav "$dir/y.wav" </dev/null; then
  echo "tunelab failed"; exit 1
fi
[ -s "$dir/y.wav" ] || { echo "no WAV written"; exit 1; }
# One estimate per 256 samples; an unvoiced frame reads 0.
pitches=$("$aubiopitch" -i "$dir/y.wav" 2>/dev/null | awk '$2 > 100 { print $2 }' | sort -n)
voiced=$(grep -c . <<<"$pitches")
[ "$voiced" -gt 0 ] || { echo "no tone heard"; exit 1; }
median=$(sed -n "$(( (voiced + 1) / 2 ))p" <<<"$pitches")
awk -v median="$median" -v voiced="$voiced" 'BEGIN {
  seconds = voiced * 256 / 44100
  printf "median pitch %.2f Hz, tone heard for %.3f s\n", median, seconds
  if (median < 438 || median > 442) { print "pitch is not 440 Hz"; exit 1 }
  if (seconds < 0.95 || seconds > 1.05) { print "the tone does not last one second"; exit 1 }
}'
