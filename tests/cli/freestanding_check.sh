#!/usr/bin/env bash
# freestanding_check.sh ROOT: program code keeps to the freestanding subset a
# real-mode DOS build can take: it includes only <cstdint>, <cstddef>,
# <array> and the project's own program and platform headers, and it throws,
# catches, allocates and casts dynamically nowhere.
set -u
root=$1
status=0
dirs=()
for d in card chaser greeting wavelab drivelab tunelab ampel; do
  [ -d "$root/$d" ] && dirs+=("$root/$d")
done
while IFS= read -r -d '' file; do
  rel=${file#"$root"/}
  while IFS= read -r line; do
    header=$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"]([^>"]+)[>"].*/\1/' <<<"$line")
    case "$header" in
      cstdint | cstddef | array) ;;
      platform/* | card/* | chaser/* | greeting/* | wavelab/* | drivelab/* | tunelab/* | ampel/*) ;;
      *) echo "$rel: includes $header, outside the freestanding subset"; status=1 ;;
    esac
  done < <(grep -E '^[[:space:]]*#[[:space:]]*include' "$file")
  if grep -nE '\b(throw|try|catch|new|delete|malloc|free|typeid|dynamic_cast)\b' "$file" | grep -vE '^[0-9]+:[[:space:]]*//' >/dev/null; then
    grep -nE '\b(throw|try|catch|new|delete|malloc|free|typeid|dynamic_cast)\b' "$file" | grep -vE '^[0-9]+:[[:space:]]*//' |
      sed "s|^|$rel:|; s|$|   <- not in the freestanding subset|"
    status=1
  fi
done < <(find "${dirs[@]}" \( -name '*.h' -o -name '*.cpp' \) -print0)
exit $status
