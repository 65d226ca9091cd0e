#!/usr/bin/env bash
# The kill test of the suite (tests/app/kill_test.sh) with many more kills: the real program killed with
# SIGKILL at random moments while songs change every fraction of a second, every file it writes checked
# after each kill.
# Usage: bench/kill_bench.sh [KILLS] [EXECUTABLE]   (default 2000, build/melodronik; builds nothing)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
executable=${2:-$root/build/melodronik}
start=$EPOCHSECONDS
bash "$root/tests/app/kill_test.sh" "$executable" "$(dirname "$executable")/drive_c" "${1:-2000}"
echo "kill_bench: ${1:-2000} kills in $((EPOCHSECONDS - start)) s, no file damaged"
