#!/usr/bin/env bash
# A chain of an office and two shops, each a Syncthing instance of its own on 127.0.0.1 with fixed ports, no
# discovery and no relays, set up by scripts/chain, and in each shop the real program (offscreen, silent
# sink) in a program folder of its own. The office removes a song from the chain's list and adds one: within
# 60 s each shop's current list has the change and keeps the shop's ban on a third song; a new chain schedule
# is taken; the shops' play reports reach the office, and nothing else of theirs does; the summary shows
# them; a file written into a shop's copy of the chain folder is put back.
# Usage: chain_test.sh EXECUTABLE DRIVE_C SCRIPTS_FOLDER SUMMARY_TOOL   (skipped without syncthing)
# shellcheck disable=SC2034,SC2154  # executable, drive_c, instances and port go to chain_setup.sh, office comes back
set -uo pipefail
# shellcheck source=../desktop/program_folder.sh
source "$(dirname "$0")/../desktop/program_folder.sh"
# shellcheck source=chain_setup.sh
source "$(dirname "$0")/chain_setup.sh"
command -v syncthing > /dev/null || { echo "syncthing is not installed: skipped"; exit 77; }
executable=$(realpath "$1")
drive_c=$2
chain="$3/chain"
summary_tool=$4

work=$(mktemp -d "${TMPDIR:-/tmp}/melodronik-chain-XXXXXX")
instances=()
programs=()
trap end_chain EXIT
fail() { echo "FAIL: $*"; exit 1; }
port=$((20000 + ($$ % 500) * 20))  # apart from another run's, below the ports the system gives connections

start_office || fail "no office: $(cat "$work/office.out")"
grep -q "<apikey>" "$work/office.out" && fail "the API key was printed"
for shop in 1 2; do
    join_shop "$shop" || fail "shop $shop did not join: $(cat "$work/shop$shop.out")"
    echo "only in the shop" > "$work/melo-chain-shop$shop/Заметки.txt"
done
for shop in 1 2; do
    wait_until 60 received "$shop" || fail "shop $shop received no chain"
    start_copy "$work/melo-chain-shop$shop"
    programs+=("$started")
done

change_chain
schedule=("<пн время=\"00.00-23.59\">" "<вт время=\"00.00-23.59\">" "<ср время=\"00.00-23.59\">"
          "<чт время=\"00.00-23.59\">" "<пт время=\"00.00-23.59\">" "<сб время=\"00.00-23.59\">" "<вс время=\"00.00-23.59\">")
write_text "$office/Сеть/График работы.txt" "${schedule[@]}"
changed=$SECONDS
for shop in 1 2; do
    folder="$work/melo-chain-shop$shop"
    wait_until $((changed + 60 - SECONDS)) holds_change "$shop" ||
        fail "shop $shop: the change is not in the current list after 60 s: $(text_of "$folder/Список песен.txt")"
    wait_until 10 cmp -s "$folder/График работы.txt" "$office/Сеть/График работы.txt" ||
        fail "shop $shop did not take the chain's schedule: $(text_of "$folder/График работы.txt")"
    kill -0 "${programs[$((shop - 1))]}" 2> /dev/null || fail "shop $shop's program ended: $(cat "$folder/program.log")"
done
echo "the change reached both shops in $((SECONDS - changed)) s"

# A shop cannot change the chain: what it writes into its copy of the chain folder is put back.
shop1="$work/melo-chain-shop1"
echo "not the office's" > "$shop1/Сеть/Музыка/чужая.wav"
echo "+++?:\\Сеть\\Музыка\\чужая.wav" >> "$shop1/Сеть/Список песен.txt"
put_back() { [ ! -e "$shop1/Сеть/Музыка/чужая.wav" ] && cmp -s "$shop1/Сеть/Список песен.txt" "$office/Сеть/Список песен.txt"; }
wait_until 30 put_back || fail "the shop's change of its chain folder was not put back"
[ ! -e "$office/Сеть/Музыка/чужая.wav" ] || fail "a shop's file reached the office's chain folder"

# The shops' reports reach the office; their other files never do.
month=$(date +%Y.%m)
reported() { text_of "$office/Отчеты/Магазин $1/Отчет о воспроизведении $month.csv" | grep -q 'a\.wav\|d\.wav'; }
for shop in 1 2; do
    wait_until 40 reported "$shop" || fail "no play report of shop $shop at the office"
done
sleep 2
leaked=$(find "$office/Отчеты" -type f ! -name 'Отчет о *.csv' -printf '%P\n')
[ -z "$leaked" ] || fail "files other than reports left the shops: $leaked"

"$chain" report --folder "$office" --tool "$summary_tool" > "$work/report.out" || fail "no summary: $(cat "$work/report.out")"
summary=$(text_of "$office/Сводка сети.csv")
for shop in 1 2; do grep -q "^Магазин $shop;" <<< "$summary" || fail "the summary lacks shop $shop: $summary"; done
grep -qE '^(a|d)\.wav;' <<< "$summary" || fail "the summary lacks the plays of the songs: $summary"
page="$office/Сводка сети.html"
if ! grep -q '<td>Магазин 1</td>' "$page" || ! grep -q '<td>Магазин 2</td>' "$page" || grep -q '<script\|src=' "$page"; then
    fail "the summary page does not show the shops on its own: $(cat "$page")"
fi
echo "PASS"
