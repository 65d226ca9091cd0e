#!/usr/bin/env bash
# The hidden author panel of the running program: Shift+F12 and fourteen digits, typed into the start delay
# window, some from the numeric keypad, open it; Shift+Esc closes it again.
# Usage: author_panel_test.sh EXECUTABLE DRIVE_C
set -uo pipefail
# shellcheck source=desktop.sh
source "$(dirname "$0")/desktop.sh"
desktop_setup author_panel "$1" "$2"

write_text "$FOLDER/Программа.ini" "Задержка=60"
start_program
wait_until 20 window_shown "Мелодроник: Задержка" || fail "the start delay window did not appear"
timeout 5 xdotool windowfocus --sync "$(window "Мелодроник: Задержка")" 2> /dev/null

# hold KEY... : each key pressed and released, as a person types it.
hold() {
    local key
    for key in "$@"; do
        xdotool keydown "$key" 2> /dev/null
        sleep 0.05
        xdotool keyup "$key" 2> /dev/null
    done
}
xdotool keydown shift 2> /dev/null
hold F12
xdotool keyup shift 2> /dev/null
hold 1 4 KP_0 7 2 0 1 KP_5 0 1 0 4 1 8
wait_until 5 window_shown "команда Мелодроника" || fail "the author panel did not open"
press "$(window "команда Мелодроника")" Escape
sleep 0.3
window_shown "команда Мелодроника" || fail "Esc alone closed the author panel"
xdotool keydown shift 2> /dev/null
hold Escape
xdotool keyup shift 2> /dev/null
wait_until 5 window_gone "команда Мелодроника" || fail "Shift+Esc did not close the author panel"
program_running || fail "the program ended"
pass "the key sequence opens the author panel and Shift+Esc closes it"
