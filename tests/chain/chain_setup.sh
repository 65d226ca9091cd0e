# shellcheck shell=bash disable=SC2154  # the caller sets work, chain, port, executable and drive_c
# An office and its shops on one machine, for the chain's test and bench: each a Syncthing instance set up by
# scripts/chain on 127.0.0.1 with ports of its own, no discovery and no relays, and in each shop a program
# folder of its own for the real program. Sourced after tests/desktop/program_folder.sh; bash only.
#
# The caller sets: chain (scripts/chain), work (its folder), port (the first of 2 + 2 x shops free ports),
# executable and drive_c; the array instances collects the processes of the scripts that keep Syncthing, and
# the array programs those of the programs.

chain_options=(--local --watch-delay 1 --revert-every 2 --no-service)

# wait_until SECONDS COMMAND... : true once the command succeeds, false when the time is up.
wait_until() {
    local end=$((SECONDS + $1))
    shift
    until "$@"; do
        [ $SECONDS -lt $end ] || return 1
        sleep 0.5
    done
}

# text_of FILE : a file the program wrote, in UTF-8 without CRs.
text_of() { tr -d '\r' < "$1" 2> /dev/null | iconv -f CP1251 -t UTF-8 2> /dev/null; }

# start_office : the office in $work/office, its chain folder with songs a to d of 2 s and a list of a, b and c;
# sets office_id.
start_office() {
    office="$work/office"
    mkdir -p "$office/Сеть/Музыка"
    local song
    for song in a b c d; do make_song "$office/Сеть/Музыка/$song.wav" 2 $((300 + ${#song} * 40)) || return 1; done
    write_text "$office/Сеть/Список песен.txt" 'Музыка\a.wav' 'Музыка\b.wav' '+++?:\Сеть\Музыка\c.wav'
    "$chain" office "$office" --gui "127.0.0.1:$port" --listen "tcp://127.0.0.1:$((port + 1))" "${chain_options[@]}" \
        > "$work/office.out" 2>&1 &
    instances+=($!)
    wait_until 300 grep -qs '^Office device ID: ' "$work/office.out" || return 1
    office_id=$(sed -n 's/^Office device ID: //p' "$work/office.out")
}

# join_shop N : shop N's program folder $work/melo-chain-shopN (its list of a, b and c with c forbidden
# by the shop, in list order) joined to the chain and accepted by the office.
join_shop() {
    local shop=$1 folder="$work/melo-chain-shop$1"
    make_program_folder "$folder" "$executable" "$drive_c"
    write_text "$folder/Программа.ini" "RadioButton=2" "CheckBox3.Checked=1" "CheckBox4.Checked=0"
    local songs="Z:${folder//\//\\}\\Сеть\\Музыка"
    write_text "$folder/Список песен.txt" "+++$songs\\a.wav" "+++$songs\\b.wav" "-++$songs\\c.wav"
    "$chain" shop "Магазин $shop" --office "$office_id" --office-address "tcp://127.0.0.1:$((port + 1))" \
        --folder "$work/chain-shop$shop" --program-folder "$folder" --gui "127.0.0.1:$((port + 2 * shop))" \
        --listen "tcp://127.0.0.1:$((port + 2 * shop + 1))" "${chain_options[@]}" > "$work/shop$shop.out" 2>&1 &
    instances+=($!)
    wait_until 300 grep -qs '^Shop device ID: ' "$work/shop$shop.out" || return 1
    "$chain" office accept "$(sed -n 's/^Shop device ID: //p' "$work/shop$shop.out")" "Магазин $shop" --folder "$office" > /dev/null
}

# received SHOP : the shop holds the chain's list and its songs.
received() { [ -f "$work/melo-chain-shop$1/Сеть/Музыка/d.wav" ] && [ -f "$work/melo-chain-shop$1/Сеть/Список песен.txt" ]; }

# change_chain : b leaves the chain's list and d comes.
change_chain() { write_text "$office/Сеть/Список песен.txt" 'Музыка\a.wav' '+++?:\Сеть\Музыка\c.wav' 'Музыка\d.wav'; }

# holds_change SHOP : the shop's current list is a, c (still forbidden by the shop) and d.
holds_change() {
    local songs
    songs=$(text_of "$work/melo-chain-shop$1/Список песен.txt" | sed 's/:>.*//; s/\\/\//g; s|.:/.*/||')
    [ "$songs" = "$(printf '%s\n' '+++a.wav' '-++c.wav' '+++d.wav')" ]
}

# end_chain : the programs in the array programs end, then the scripts that keep Syncthing end it and
# themselves; $work is removed unless KEEP is set.
end_chain() {
    local pid
    for pid in "${programs[@]}"; do end_program "$pid"; done
    for pid in "${instances[@]}"; do kill -TERM "$pid" 2> /dev/null; done
    for pid in "${instances[@]}"; do wait "$pid" 2> /dev/null; done
    [ -n "${KEEP:-}" ] || rm -rf "$work"
}
