#!/usr/bin/env bash
# Esc in the start delay window, long before its 30 s have passed, starts the music as its button does:
# within 2 s the scratch file shows a song whose position moves.
# Usage: delay_escape_test.sh EXECUTABLE DRIVE_C
set -uo pipefail
# shellcheck source=desktop.sh
source "$(dirname "$0")/desktop.sh"
desktop_setup delay "$1" "$2"

make_song "$FOLDER/drive_c/Music/song1.wav" 4
write_text "$FOLDER/Список песен.txt" '?:\Music\song1.wav'
write_text "$FOLDER/Программа.ini" "Задержка=30" "CheckBox4.Checked=0"
start_program

wait_until 20 window_shown "Мелодроник: Задержка" || fail "the start delay window did not appear"
position() { scratch_value "$FOLDER" 4; }
position_beyond() { [ "$(position)" -gt "$1" ]; }
[ "$(position)" = 0 ] || fail "a song plays before the delay has passed (position $(position) ms)"
press "$(window "Мелодроник: Задержка")" Escape
wait_until 2 position_beyond 0 || fail "no music within 2 s of Esc in the start delay window"
window_gone "Мелодроник: Задержка" || fail "the start delay window stays open after Esc"
first=$(position)
wait_until 5 position_beyond "$first" || fail "the song stands still at $first ms after Esc"
program_running || fail "the program ended"
pass "Esc in the start delay window, and the song plays (position $(position) ms)"
