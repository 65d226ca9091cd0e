#!/usr/bin/env bash
# The folders are layers: each includes only from those below it (platform, korvint, songlists, engine,
# windows, app). Prints every include that points up and fails when there is one.
set -euo pipefail
cd "$(dirname "$0")/.."
layers=(platform korvint songlists engine windows app)
found=0
for ((i = 0; i < ${#layers[@]}; i++)); do
  for ((j = i + 1; j < ${#layers[@]}; j++)); do
    if grep -Hn "#include \"${layers[j]}/" "${layers[i]}"/*.cpp "${layers[i]}"/*.h 2>/dev/null; then found=1; fi
  done
done
exit $found
