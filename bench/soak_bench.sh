#!/usr/bin/env bash
# A day of unattended running, shortened: the real program (offscreen, audio to "fakesink sync=true") plays
# 300 generated songs of 1 to 3 s, one in five of them missing, corrupt or forbidden, in two runs: first in
# list order for MINUTES (default 15), with never three bad songs in a row, then in random mode for
# RANDOM_MINUTES (default MINUTES), where three bad songs in a row come now and then and must not silence the
# music (aim: no silence longer than 3 s). Nobody clicks: the error reports stay open, as they would in an
# empty shop. Meanwhile a hand edits the settings file now and then, and a second copy
# (build/tests/engine_copy) starts now and then and gives the "Next" command.
# Every half second it reads the recent-songs list (a new first line is a song played to its end) and the
# scratch file's position and length. Silence is the time in which neither moved (a playable song exists
# all the time), seen at those half-second looks, so a gap shorter than one look shows as 0; a song end is missed when the position stood at the song's length for more than 2 s.
# It samples the program's memory (VmRSS) every 30 s and prints a line a minute, then for each run the songs
# played, the song ends missed, the longest silence, the error-log lines per failing path and the memory
# first and last. Exits 1, keeping the program folders, when the program ended or the music was silent for
# longer than the stop limit (default 10 s). A run of 0 minutes is left out.
# Usage: bench/soak_bench.sh [MINUTES] [EXECUTABLE] [STOP_LIMIT_SECONDS] [RANDOM_MINUTES]   (builds nothing)
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
minutes=${1:-15}
executable=$(realpath "${2:-$root/build/melodronik}")
stop_limit=${3:-10}
random_minutes=${4:-$minutes}
second_copy=$(dirname "$executable")/tests/engine_copy
# shellcheck source=../tests/desktop/program_folder.sh
source "$root/tests/desktop/program_folder.sh"
if [ ! -x "$second_copy" ]; then
    echo "build first: $second_copy" >&2
    exit 2
fi

folders=()
folder=""
program_pid=""
keep=0
cleanup() {
    [ -n "$program_pid" ] && kill -TERM "$program_pid" 2> /dev/null && wait "$program_pid" 2> /dev/null
    for kept in "${folders[@]}"; do
        if [ $keep = 1 ]; then echo "The program folder and its output (program.log) are kept in $kept"; else rm -rf "$kept"; fi
    done
}
trap cleanup EXIT

# make_soak_folder RADIO_BUTTON : a new program folder in $folder whose list plays in that mode.
# Six different songs, copied under 300 names; in each five songs one, at a random place, is missing,
# corrupt or forbidden. The first song of all is corrupt, so that the first report comes before any song
# has ended.
make_soak_folder() {
    folder=$(mktemp -d "${TMPDIR:-/tmp}/melodronik-soak-XXXXXX")
    folders+=("$folder")
    make_program_folder "$folder" "$executable" "$(dirname "$executable")/drive_c"
    local length type types=(wav mp3) records=() group place bad_place number file flags kind
    for length in 1 2 3; do
        for type in wav mp3; do make_song "$folder/template$length.$type" $length $((200 + 100 * length)); done
    done
    for group in $(seq 0 59); do
        bad_place=$((group ? RANDOM % 5 : 0))
        for place in 0 1 2 3 4; do
            number=$((group * 5 + place + 1))
            type=${types[RANDOM % 2]}
            file="$folder/drive_c/Music/song$number.$type"
            flags="+++"
            kind=$((number == 1 ? 1 : RANDOM % 3))
            if [ $place != $bad_place ] || [ $kind = 2 ]; then cp "$folder/template$((RANDOM % 3 + 1)).$type" "$file"; fi
            [ $place = $bad_place ] && [ $kind = 1 ] && make_corrupt_song "$file"
            [ $place = $bad_place ] && [ $kind = 2 ] && flags="+-+"
            records+=("$flags?:\\Music\\song$number.$type")
        done
    done
    rm "$folder"/template*
    write_text "$folder/Список песен.txt" "${records[@]}"
    write_text "$folder/Программа.ini" "RadioButton=$1" "CheckBox4.Checked=0"
}

# A hand edit of the settings file, as a person saves it from an editor: the window's place and the
# number of songs in the queue changed.
edit_settings() {
    local file="$folder/Программа.ini"
    [ -f "$file" ] || return 0
    iconv -f CP1251 -t UTF-8 "$file" 2> /dev/null |
        sed -e "s/^Form1.Left=[^\r]*/Form1.Left=$((RANDOM % 800))/" \
            -e "s/^Количество песен=[^\r]*/Количество песен=$((10 + RANDOM % 50))/" |
        iconv -f UTF-8 -t CP1251 > "$folder/edited.ini" && mv "$folder/edited.ini" "$file"
}
give_next_from_a_second_copy() {
    (
        program_environment "$folder"
        exec env QT_QPA_PLATFORM=offscreen "$second_copy" "$folder" 3000 1500 > /dev/null 2>&1
    ) &
}

now_ms() { echo $((${EPOCHREALTIME/./} / 1000)); }

# soak_run NAME RADIO_BUTTON MINUTES : one run in a folder of its own; adds its summary to $summary and
# counts its crashes and silences.
summary="" crashes=0 silences=0
soak_run() {
    local name=$1 run_minutes=$3
    if [ "$run_minutes" = 0 ]; then
        summary+="${summary:+; }$name: not run"
        return
    fi
    echo "$name, $run_minutes minutes:"
    make_soak_folder "$2"
    start_offscreen "$folder"
    program_pid=$!
    local start end now elapsed song position length still
    local played=0 run_silences=0 silent=0 longest=0 missed=0 at_end_since=0 last_song="" last_position="" moved
    local first_rss="" last_rss=0 next_sample=30 next_minute=60 next_edit=$((RANDOM % 30)) next_command=$((20 + RANDOM % 40))
    start=$(now_ms)
    end=$((start + run_minutes * 60000))
    moved=$start
    while [ "$(now_ms)" -lt $end ]; do
        kill -0 $program_pid 2> /dev/null || break
        now=$(now_ms)
        elapsed=$(((now - start) / 1000))
        song=$(read_text_line "$folder/Список последних песен.txt" 1)
        position=$(scratch_value "$folder" 4)
        length=$(scratch_value "$folder" 3)
        if [ -n "$song" ] && [ "$song" != "$last_song" ]; then
            played=$((played + 1)) last_song=$song moved=$now silent=0 at_end_since=0
        elif [ "$position" != "$last_position" ]; then
            moved=$now silent=0
        fi
        last_position=$position
        if [ "$length" -gt 0 ] && [ "$position" -ge "$length" ]; then
            [ "$at_end_since" = 0 ] && at_end_since=$now
            if [ "$at_end_since" -gt 0 ] && [ $((now - at_end_since)) -gt 2000 ]; then
                missed=$((missed + 1)) at_end_since=-1
            fi
        elif [ "$at_end_since" != -1 ]; then
            at_end_since=0
        fi
        still=$((now - moved))
        if [ $still -gt $((stop_limit * 1000)) ] && [ $silent = 0 ]; then
            run_silences=$((run_silences + 1)) silent=1
            echo "$elapsed s: silence (nothing moved for $stop_limit s)"
        fi
        [ $still -gt $longest ] && longest=$still
        if [ $elapsed -ge $next_sample ]; then
            last_rss=$(rss_kb $program_pid)
            [ -z "$first_rss" ] && first_rss=$last_rss
            next_sample=$((next_sample + 30))
        fi
        if [ $elapsed -ge $next_edit ]; then
            edit_settings
            next_edit=$((elapsed + 10 + RANDOM % 40))
        fi
        if [ $elapsed -ge $next_command ]; then
            give_next_from_a_second_copy
            next_command=$((elapsed + 30 + RANDOM % 60))
        fi
        if [ $elapsed -ge $next_minute ]; then
            echo "$next_minute s: $played songs played, RSS $((last_rss / 1024)) MB"
            next_minute=$((next_minute + 60))
        fi
        sleep 0.5
    done

    local ended=0
    kill -0 $program_pid 2> /dev/null || ended=1
    if [ $ended = 0 ]; then
        last_rss=$(rss_kb $program_pid)
        end_program $program_pid
    fi
    program_pid=""
    local log="$folder/Ошибки программы.txt"
    if [ -f "$log" ]; then
        echo "error-log lines per failing path (lines: paths):"
        iconv -f CP1251 -t UTF-8 "$log" | grep -o '[A-Z?]:\\Music\\song[0-9]*\.[a-z0-9]*' | sed 's/^[A-Z]:/?:/' | sort | uniq -c |
            awk '{print $1}' | sort -n | uniq -c | awk '{printf "  %d line(s): %d path(s)\n", $2, $1}'
    fi
    printf '%s: songs played %d, song ends missed %d, silences over %d s: %d, longest silence %d.%d s, program %s\n' \
        "$name" "$played" "$missed" "$stop_limit" "$run_silences" $((longest / 1000)) $((longest % 1000 / 100)) \
        "$([ $ended = 0 ] && echo "running at the end" || echo "ENDED")"
    summary+=$(printf '%s%s: %d songs, %d crashes, longest silence %d.%d s, rss %d->%d MB' "${summary:+; }" "$name" \
        "$played" "$ended" $((longest / 1000)) $((longest % 1000 / 100)) $((${first_rss:-0} / 1024)) $((last_rss / 1024)))
    crashes=$((crashes + ended)) silences=$((silences + run_silences))
}

soak_run "list order" 2 "$minutes"
soak_run "random mode" 1 "$random_minutes"
echo "soak_bench: $summary"
if [ $crashes != 0 ] || [ $silences != 0 ]; then
    keep=1
    exit 1
fi
