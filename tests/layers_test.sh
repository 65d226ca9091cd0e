#!/usr/bin/env bash
# The folders are layers: each includes and links only from its own and those below it (platform, korvint,
# songlists, engine, windows, app). Prints every include and every CMake link that points up, and fails
# when there is one.
set -euo pipefail
cd "$(dirname "$0")/.."
layers=(platform korvint songlists engine windows app)
found=0

# The layer a CMake target belongs to, by the folder that defines it; nothing for targets from outside.
declare -A layer_of_target
for ((i = 0; i < ${#layers[@]}; i++)); do
  while read -r target; do layer_of_target[$target]=$i; done < <(
    find "${layers[i]}" -name CMakeLists.txt -exec grep -ohE '^add_(library|executable)\([A-Za-z0-9_-]+' {} + | sed 's/.*(//')
done

for ((i = 0; i < ${#layers[@]}; i++)); do
  for ((j = i + 1; j < ${#layers[@]}; j++)); do
    if grep -rHn --include=*.cpp --include=*.h "#include \"${layers[j]}/" "${layers[i]}"; then found=1; fi
  done
  # One link statement per line, as the project writes them.
  while IFS=: read -r file line statement; do
    read -ra linked_items <<< "$(sed -E 's/^target_link_libraries\(([^ ]+) (.*)\)$/\2/' <<< "$statement")"
    for linked in "${linked_items[@]}"; do
      [ -n "${layer_of_target[$linked]:-}" ] || continue
      if ((layer_of_target[$linked] > i)); then
        echo "$file:$line: links $linked, a layer above ${layers[i]}"
        found=1
      fi
    done
  done < <(find "${layers[i]}" -name CMakeLists.txt -exec grep -Hn '^target_link_libraries(' {} +)
done
exit $found
