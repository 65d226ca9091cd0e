#!/usr/bin/env bash
# A list of one corrupt file and three good songs of 2 s, in list order: the error report about the
# corrupt file appears and stays open, nobody clicks, and the next two songs play to their ends
# underneath it. One report box at a time.
# Usage: report_box_test.sh EXECUTABLE DRIVE_C
set -uo pipefail
# shellcheck source=desktop.sh
source "$(dirname "$0")/desktop.sh"
desktop_setup report "$1" "$2"

make_corrupt_song "$FOLDER/drive_c/Music/broken.mp3"
for i in 1 2 3; do make_song "$FOLDER/drive_c/Music/song$i.wav" 2 $((300 + 100 * i)); done
songs=('?:\Music\broken.mp3' '?:\Music\song1.wav' '?:\Music\song2.wav' '?:\Music\song3.wav')
write_text "$FOLDER/Список песен.txt" "${songs[@]}"
write_text "$FOLDER/Список песен, ожидающих к воспроизведению.txt" "${songs[@]}"
write_text "$FOLDER/Программа.ini" "RadioButton=2" "CheckBox4.Checked=0"
start_program

report="Мелодроник: сообщение"
wait_until 20 window_shown "$report" || fail "no error report about the corrupt file"
recent="$FOLDER/Список последних песен.txt"
played() { grep -qF "$1" "$recent" 2> /dev/null; }
wait_until 20 played 'song1.wav' || fail "the first good song did not play to its end under the open report"
wait_until 10 played 'song2.wav' || fail "the second good song did not play to its end under the open report"
program_running || fail "the program ended"
[ "$(windows_shown "$report")" = 1 ] || fail "$(windows_shown "$report") report boxes are open, not 1"
pass "the report stays open and the next two songs played: $(tr -d '\r' < "$recent" | tr '\n' ' ')"
