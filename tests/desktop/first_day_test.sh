#!/usr/bin/env bash
# The owner's first day: the program starts with the default tunes as its list; the owner types the native path of
# their music folder (flac, ogg and mp3 files in Cyrillic-named folders) into "Исходная папка:", presses
# "Поиск", says "Да" to replacing the tunes, and the list plays those songs. A mistyped folder then leaves the list as it was, byte for
# byte, and a second "Поиск" with the folder the window offers adds a new song and keeps every other song
# with its rating.
# Usage: first_day_test.sh EXECUTABLE DRIVE_C
set -uo pipefail
# shellcheck source=desktop.sh
source "$(dirname "$0")/desktop.sh"
desktop_setup first-day "$1" "$2"

music="$FOLDER/music"
make_song "$music/Кино/Группа крови/Песня.flac" 2 300
make_song "$music/Кино/Группа крови/Звезда.ogg" 2 400
make_song "$music/Сборник/Осень.mp3" 2 500
list="$FOLDER/Список песен.txt"
write_text "$FOLDER/Программа.ini" "RadioButton=2" "CheckBox4.Checked=0"
start_program

# open_song_lists : the song-list window from the main window; sets LISTS.
open_song_lists() {
    open_main_window
    click "$(window "Мелодроник" 797)" $((144 + 65)) $((408 + 12))  # Button5 "Список песен..."
    wait_until 10 window_shown "Список песен" || fail "\"Список песен...\" did not open the song-list window"
    LISTS=$(window "Список песен")
}
# type_source_folder TEXT : replaces the text of "Исходная папка:" (Edit1).
type_source_folder() {
    click "$LISTS" 100 33
    xdotool key ctrl+a BackSpace
    xdotool type --delay 60 "$1"
}
press_search() { click "$LISTS" $((276 + 62)) $((63 + 12)); }  # Button2 "Поиск"
close_song_lists() {
    press "$LISTS" Escape
    wait_until 10 window_gone "Список песен" || fail "Escape did not close the song-list window"
}
# message_box : a box of the program (titled as the program, neither the mini nor the main window).
message_box() {
    local id
    for id in $(xdotool search --onlyvisible --name '^Мелодроник$' 2> /dev/null); do
        xdotool getwindowgeometry "$id" 2> /dev/null | grep -qE 'Geometry: (151|797)x' || { echo "$id"; return; }
    done
}
new_song_lists() { find "$FOLDER" -maxdepth 1 -name 'Новые *.txt' | sort; }
list_text() { iconv -f CP1251 -t UTF-8 "$list" | tr -d '\r'; }
songs_in_list() { list_text | grep -c ':>' ; }
played() { grep -q "$1" <(iconv -f CP1251 -t UTF-8 "$FOLDER/Список последних песен.txt" 2> /dev/null); }

open_song_lists
type_source_folder "$music"
press_search
wait_until 10 window_shown "Список песен.txt" || fail "no question before the default tunes were replaced"
[ -n "${SCREENSHOT:-}" ] && import -window root "${SCREENSHOT%.png}-question.png"
press "$(window "Список песен.txt")" Tab  # from "Нет", the default, to "Да"
xdotool key space
wait_until 20 eval '[ "$(songs_in_list)" = 3 ]' || fail "the scan of $music did not give a list of its 3 songs: $(list_text)"
close_song_lists
for song in Песня.flac Звезда.ogg Осень.mp3; do
    wait_until 30 played "$song" || fail "$song was not played: recent songs $(iconv -f CP1251 -t UTF-8 "$FOLDER/Список последних песен.txt")"
done

# The owner's own mark on a song: rated 7; set while the program is closed.
stop_program
mapfile -t marked < <(list_text | sed 's/^[-+0-9]*\(?:.*Осень\.mp3:>[0-9]*|[0-9]*\)$/++7\1/')
write_text "$list" "${marked[@]}"
list_text | grep -q '^++7?:.*Осень\.mp3:>[0-9]*|[1-9]' || fail "the test could not mark a song: $(list_text)"
start_program

open_song_lists
cp "$list" "$FOLDER/list-before"
new_lists_before=$(new_song_lists)
type_source_folder "$FOLDER/mistyped"
press_search
wait_until 10 eval '[ -n "$(message_box)" ]' || fail "a mistyped folder gave no message"
[ -n "${SCREENSHOT:-}" ] && import -window root "$SCREENSHOT"
press "$(message_box)" Return
sleep 1
cmp -s "$list" "$FOLDER/list-before" || fail "a scan of a mistyped folder changed the list: $(list_text)"
[ "$(new_song_lists)" = "$new_lists_before" ] || fail "a scan of a mistyped folder wrote a list of new songs"
close_song_lists

# The window offers the folder that holds all of the list's songs, so a song new in another of its
# folders comes in and every old song stays as it was.
make_song "$music/Новое/Зима.wav" 2 600
open_song_lists
press_search
wait_until 20 eval '[ "$(songs_in_list)" = 4 ]' || fail "a second scan of the offered folder did not add the new song: $(list_text)"
lost=$(comm -23 <(iconv -f CP1251 -t UTF-8 "$FOLDER/list-before" | tr -d '\r' | sort) <(list_text | sort))
[ -z "$lost" ] || fail "a second scan of the offered folder changed these songs or their flags: $lost"
list_text | grep -q '^++7?:.*Осень\.mp3' || fail "the rating is gone: $(list_text)"
pass "a native path scans flac, ogg and mp3 songs that then play; a mistyped path changes nothing; the offered folder keeps the ratings"
