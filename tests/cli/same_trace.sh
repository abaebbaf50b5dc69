#!/usr/bin/env bash
# same_trace.sh EXPECTED_TRACE COMMAND...: runs COMMAND with --trace to a
# file of its own (its standard output, the program's console, is not
# compared); the trace must equal EXPECTED_TRACE byte for byte, and the
# command exit 0.
set -u
expected=$1
shift
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
"$@" --trace "$dir/run.trace" >"$dir/stdout" </dev/null
status=$?
if [ "$status" != 0 ]; then echo "exit status $status"; cat "$dir/stdout"; exit 1; fi
if ! cmp "$expected" "$dir/run.trace"; then
  diff "$expected" "$dir/run.trace" | head -20
  exit 1
fi
