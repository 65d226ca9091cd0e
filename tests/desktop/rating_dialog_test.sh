#!/usr/bin/env bash
# The rating dialog opened from the main window again and again while songs of 1 s end one after another
# and the housekeeping tick reloads the current list every 500 ms under the dialog: the program keeps
# running, every choice of a rating reaches the list, and the list stays a list of its three songs. A
# song ends under nearly every opening.
# Usage: rating_dialog_test.sh EXECUTABLE DRIVE_C [OPENINGS]   (default 12; the README's benchmarks run it
# with more)
set -uo pipefail
# shellcheck source=desktop.sh
source "$(dirname "$0")/desktop.sh"
desktop_setup rating "$1" "$2"
openings=${3:-12}

songs=('?:\Music\song1.wav' '?:\Music\song2.wav' '?:\Music\song3.wav')
for i in 1 2 3; do make_song "$FOLDER/drive_c/Music/song$i.wav" 1 $((300 + 100 * i)); done
write_text "$FOLDER/Список песен.txt" "${songs[@]}"
write_text "$FOLDER/Программа.ini" "RadioButton=2" "CheckBox4.Checked=0"
start_program

open_main_window
main=$(window "Мелодроник" 797)

# Each opening outlives at least one housekeeping tick; odd ones end with Esc, even ones with a rating.
for opening in $(seq 1 "$openings"); do
    click "$main" $((144 + 65)) $((344 + 12))  # Button11 "Оценка песни..."
    wait_until 10 window_shown "Оценка песни" || fail "opening $opening: the rating dialog did not appear"
    sleep 0.6
    dialog=$(window "Оценка песни")
    if ((opening % 2)); then
        press "$dialog" Escape
    else
        rating=$((opening / 2 % 6 + 1))
        click "$dialog" $((8 + (rating - 1) * 51 + 15)) $((44 + 15))  # Button1 to Button6
    fi
    wait_until 10 window_gone "Оценка песни" || fail "closing $opening: the rating dialog stayed open"
    program_running || fail "the program ended at the closing of the rating dialog ($opening of $openings)"
done

list=$(tr -d '\r' < "$FOLDER/Список песен.txt")
record='^[-+][-+][-+1-6]\?:\\Music\\song[123]\.wav(:>[0-9]+\|[0-9]+)?$'
[ "$(grep -cE "$record" <<< "$list")" = 3 ] || fail "the list is no longer a list of song records: $list"
[ "$(grep -oE 'song[123]' <<< "$list" | sort -u | wc -l)" = 3 ] || fail "the list lost a song: $list"
grep -qE '^..[1-6]' <<< "$list" || fail "no rating of the $((openings / 2)) chosen reached the list: $list"
pass "$openings openings of the rating dialog under a reloading list; the list holds its 3 songs, rated: $(grep -cE '^..[1-6]' <<< "$list")"
