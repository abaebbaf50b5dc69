#!/usr/bin/env bash
# expect.sh STATUS PATTERN COMMAND...: runs COMMAND, passes when it exits
# with STATUS and its standard output or error matches PATTERN (grep -E; an
# empty pattern matches anything).
set -u
want_status=$1
pattern=$2
shift 2
out=$("$@" 2>&1 </dev/null)
status=$?
if [ "$status" != "$want_status" ]; then
  printf 'exit status %s, expected %s\n--- output:\n%s\n' "$status" "$want_status" "$out"
  exit 1
fi
if [ -n "$pattern" ] && ! grep -qE -- "$pattern" <<<"$out"; then
  printf 'output does not match /%s/\n--- output:\n%s\n' "$pattern" "$out"
  exit 1
fi
exit 0
