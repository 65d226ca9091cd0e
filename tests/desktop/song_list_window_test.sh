#!/usr/bin/env bash
# The song-list window as a user takes it: "Список песен..." in the main window, a folder scan that adds
# a new song to the current list while the music plays on, a search for it, and a double click that plays
# it at once. With SCREENSHOT=FILE the window with the found song is also saved as a picture.
# Usage: song_list_window_test.sh EXECUTABLE DRIVE_C
set -uo pipefail
# shellcheck source=desktop.sh
source "$(dirname "$0")/desktop.sh"
desktop_setup song-list "$1" "$2"

songs=('?:\Music\song1.wav' '?:\Music\song2.wav')
for i in 1 2; do make_song "$FOLDER/drive_c/Music/song$i.wav" 20 $((300 + 100 * i)); done
make_song "$FOLDER/drive_c/Music/Новые/Осенний Дождь.wav" 20 700
write_text "$FOLDER/Список песен.txt" "${songs[@]}"
write_text "$FOLDER/Программа.ini" "RadioButton=2" "CheckBox4.Checked=0"
start_program

open_main_window
click "$(window "Мелодроник" 797)" $((144 + 65)) $((408 + 12))  # Button5 "Список песен..."
wait_until 10 window_shown "Список песен" || fail "\"Список песен...\" did not open the song-list window"
lists=$(window "Список песен")

position_before=$(scratch_value "$FOLDER" 4)
click "$lists" $((276 + 62)) $((63 + 12))  # Button2 "Поиск": scans C:\Music, the folder of the list's songs
wait_until 20 eval 'ls "$FOLDER"/Новые\ *.txt > /dev/null 2>&1' || fail "the scan left no list of new songs"
grep -q 'Дождь' <(iconv -f CP1251 -t UTF-8 "$FOLDER/Список песен.txt") || fail "the scan did not add the new song to the list"
wait_until 5 eval '[ "$(scratch_value "$FOLDER" 4)" -gt "$position_before" ]' || fail "the music stood still after the scan"

click "$lists" $((412 + 100)) $((22 + 15))  # Edit3
# xdotool types a Cyrillic letter through a keycode it remaps first: slowly, or a loaded X server
# takes the key before the new mapping.
xdotool type --delay 150 "дождь"
press "$lists" Return
sleep 0.5
click "$lists" $((412 + 60)) $((104 + 12))  # the first found song: its details
sleep 0.3
[ -n "${SCREENSHOT:-}" ] && import -window root "$SCREENSHOT"
xdotool mousemove --window "$lists" $((412 + 60)) $((104 + 12)) click --repeat 2 1
wait_until 10 window_gone "Список песен" || fail "a double click on the found song did not close the window"
playing() { [ "$(read_text_line "$FOLDER/Список песен, ожидающих к воспроизведению.txt" 1)" = '?:\Music\Новые\Осенний Дождь.wav' ]; }
wait_until 10 playing || fail "the found song did not come to the head of the queue"
pass "a folder scan under the music, a search and a double click that plays the found song"
