#!/usr/bin/env bash
# wavelab_failure.sh WAVELAB: without a screen to show graphics on, the
# station writes its two texts (code page 437 bytes as they are when the
# output is not a terminal), takes one key and exits with 1; a size the
# adapter cannot open fails the same way.
set -u
wavelab=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
fail() { echo "$*"; exit 1; }

check() {  # check MESSAGE ARGS...
  local message=$1
  shift
  printf 'Graphikfehler: %s\nDr\x81cken Sie eine Taste um anzuhalten:' "$message" >"$dir/want"
  "$wavelab" "$@" >"$dir/got" 2>"$dir/err" </dev/null
  local status=$?
  [ "$status" = 1 ] || fail "$*: exit status $status, expected 1: $(cat "$dir/err")"
  cmp -s "$dir/want" "$dir/got" || fail "$*: output $(od -c "$dir/got" | head -5)"
  [ ! -s "$dir/err" ] || fail "$*: unexpected errors: $(cat "$dir/err")"
}
check "no graphics hardware detected" --keys x
check "invalid graphics mode" --keys x --screen 100x100 --png "$dir/frames"
check "invalid graphics mode" --keys x --screen 4096x4096 --draw-log "$dir/draw.log"
check "graphics driver file not found" --keys x --no-driver --png "$dir/frames"
# No frame: graphics never opened.
[ -z "$(ls -A "$dir/frames" 2>/dev/null)" ] || fail "frames written: $(ls "$dir/frames")"
exit 0
