#!/usr/bin/env bash
# same_output.sh EXPECTED_FILE COMMAND...: the command's standard output, as
# a file, must equal EXPECTED_FILE byte for byte, and the command exit 0.
set -u
expected=$1
shift
actual=$(mktemp)
trap 'rm -f "$actual"' EXIT
"$@" >"$actual" </dev/null
status=$?
if [ "$status" != 0 ]; then echo "exit status $status"; exit 1; fi
if ! cmp "$expected" "$actual"; then
  echo "--- expected:"; od -c "$expected" | head -20
  echo "--- actual:"; od -c "$actual" | head -20
  exit 1
fi
