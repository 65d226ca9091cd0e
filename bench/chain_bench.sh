#!/usr/bin/env bash
# A chain on one machine: an office and N shops (default 20), each shop a Syncthing instance and the real
# program playing songs of 2 s, all on loopback without discovery or relays, set up by scripts/chain. The
# office removes a song from the chain's list and adds one; the bench measures the time until every shop's
# current list holds the change, the CPU share and resident memory of each shop's Syncthing and program
# over that time, and the longest time any shop's song stood still (its position in the scratch file did
# not move) from the change until 20 s after the last shop took it.
# Usage: bash bench/chain_bench.sh [SHOPS] [EXECUTABLE] [DRIVE_C]
# shellcheck disable=SC2034  # executable, drive_c, chain, port and instances go to chain_setup.sh
set -uo pipefail
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=../tests/desktop/program_folder.sh
source "$here/../tests/desktop/program_folder.sh"
# shellcheck source=../tests/chain/chain_setup.sh
source "$here/../tests/chain/chain_setup.sh"
shops=${1:-20}
executable=$(realpath "${2:-$here/../build/melodronik}")
drive_c=${3:-$here/../build/drive_c}
chain="$here/../scripts/chain"
work=$(mktemp -d "${TMPDIR:-/tmp}/melodronik-chain-bench-XXXXXX")
port=$((10000 + ($$ % 80) * 120))  # below the ports the system gives connections
instances=()
programs=()
trap '[ -z "${watcher:-}" ] || kill "$watcher" 2> /dev/null; end_chain' EXIT
trap 'exit 130' INT TERM
fail() { echo "chain_bench: $*" >&2; exit 1; }

set_up=$SECONDS
start_office || fail "no office: $(cat "$work/office.out")"
for shop in $(seq 1 "$shops"); do join_shop "$shop" || fail "shop $shop did not join: $(cat "$work/shop$shop.out")"; done
all_received() { local s; for s in $(seq 1 "$shops"); do received "$s" || return 1; done; }
wait_until 600 all_received || fail "not every shop received the chain in 10 minutes"
for shop in $(seq 1 "$shops"); do
    start_copy "$work/melo-chain-shop$shop"
    programs+=("$started")
done
# Every shop plays and has taken the chain as it stands.
sleep 10
echo "set-up of $shops shops: $((SECONDS - set_up)) s; load average $(cut -d' ' -f1-3 /proc/loadavg)"

# The processes of shop N's Syncthing (the one that serves and, where it runs, its monitor).
syncthing_of() { pgrep -f "syncthing serve --home $work/chain-shop$1/syncthing"; }
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat" 2> /dev/null || echo 0; }

syncthings=()
for shop in $(seq 1 "$shops"); do mapfile -t -O "${#syncthings[@]}" syncthings < <(syncthing_of "$shop"); done
declare -A ticks_before
for pid in "${syncthings[@]}" "${programs[@]}"; do ticks_before[$pid]=$(cpu_ticks "$pid"); done

now_ms() { echo $((${EPOCHREALTIME/./} / 1000)); }
# Watches every shop's song position from the change on, with shell builtins only so that a look at every
# shop takes milliseconds even on a loaded machine, and keeps the longest standstill and the longest time
# between two looks (a standstill shorter than that cannot be told from none) in $work/standstill.
watch_positions() {
    local -A last_position last_move
    local shop now value lines longest_still=0 longest_gap=0 last_look=0
    while :; do
        now=$((${EPOCHREALTIME/./} / 1000))
        ((last_look == 0 || now - last_look <= longest_gap)) || longest_gap=$((now - last_look))
        last_look=$now
        for ((shop = 1; shop <= shops; shop++)); do
            lines=()
            mapfile -t -n 4 lines < "$work/melo-chain-shop$shop/Конфигурация.tmp" 2> /dev/null
            value=${lines[3]:-}
            if [ "$value" != "${last_position[$shop]:-}" ]; then
                last_position[$shop]=$value
                last_move[$shop]=$now
            fi
            ((now - ${last_move[$shop]} <= longest_still)) || longest_still=$((now - ${last_move[$shop]}))
        done
        echo "$longest_still $longest_gap" > "$work/standstill.new" && mv "$work/standstill.new" "$work/standstill"
        sleep 0.2
    done
}
watch_positions &
watcher=$!
change_chain
changed_ms=$(now_ms)
waiting=$(seq 1 "$shops")
while [ -n "$waiting" ]; do
    [ $(($(now_ms) - changed_ms)) -lt 600000 ] || fail "not every shop took the change in 10 minutes"
    left=""
    for shop in $waiting; do holds_change "$shop" || left+="$shop "; done
    waiting=$left
    sleep 0.5
done
took_s=$(echo "scale=1; ($(now_ms) - $changed_ms) / 1000" | bc)
sleep 20
kill "$watcher"
read -r longest_still longest_gap < "$work/standstill"
window_s=$(echo "scale=3; ($(now_ms) - $changed_ms) / 1000" | bc)

hz=$(getconf CLK_TCK)
# share COUNT PID... : the CPU share (% of a core) of the processes over the window and their resident MB, each
# divided among COUNT shops.
share() {
    local count=$1 pid ticks=0 rss=0
    shift
    for pid in "$@"; do
        ticks=$((ticks + $(cpu_ticks "$pid") - ${ticks_before[$pid]}))
        rss=$((rss + $(rss_kb "$pid")))
    done
    printf '%.2f %d\n' "$(echo "scale=4; 100 * $ticks / $hz / $window_s / $count" | bc)" $((rss / 1024 / count))
}
read -r syncthing_cpu syncthing_mb <<< "$(share "$shops" "${syncthings[@]}")"
read -r program_cpu program_mb <<< "$(share "$shops" "${programs[@]}")"
silence=$(printf '%.1f' "$(echo "scale=3; $longest_still / 1000" | bc)")
for shop in $(seq 1 "$shops"); do
    kill -0 "${programs[$((shop - 1))]}" 2> /dev/null || fail "shop $shop's program ended"
done
echo "each shop's Syncthing: $syncthing_cpu % of a core, $syncthing_mb MB; each program: $program_cpu % of a core, $program_mb MB"
echo "longest standstill of a shop's song from the change on: $silence s (aim: at most 2 s; looked at every $(printf '%.1f' "$(echo "scale=3; $longest_gap / 1000" | bc)") s at most)"
echo "load average $(cut -d' ' -f1-3 /proc/loadavg) on $(nproc) cores"
echo "chain_bench: $shops shops, change everywhere in $took_s s, silence $silence s max, syncthing $syncthing_cpu % cpu $syncthing_mb MB each, program $program_cpu % cpu $program_mb MB each"
