#!/usr/bin/env bash
# The executable does not load libcrypto when it starts: only the signature check of a downloaded updater
# needs it, and loads it then; its pages would count in the resident memory of every copy that only plays.
# Usage: tests/app/start_libraries_test.sh EXECUTABLE
set -euo pipefail
executable=$1
loaded=$(ldd "$executable")
[ -n "$loaded" ] || { echo "ldd listed nothing for $executable" >&2; exit 1; }
if grep -q "^[[:space:]]*libcrypto\." <<< "$loaded"; then
    echo "$executable loads libcrypto when it starts" >&2
    exit 1
fi
