#!/usr/bin/env bash
# The rating dialog test of the suite (tests/desktop/rating_dialog_test.sh) with many more openings: the
# dialog opened and closed under a list that songs of 1 s and the housekeeping tick change under it.
# Usage: bench/rating_dialog_bench.sh [OPENINGS] [EXECUTABLE]   (default 200, build/melodronik; builds nothing)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
executable=${2:-$root/build/melodronik}
start=$EPOCHSECONDS
bash "$root/tests/desktop/rating_dialog_test.sh" "$executable" "$(dirname "$executable")/drive_c" "${1:-200}"
echo "rating_dialog_bench: ${1:-200} openings in $((EPOCHSECONDS - start)) s, the list whole"
