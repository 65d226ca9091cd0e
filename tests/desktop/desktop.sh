# shellcheck shell=bash
# The desktop tests' common part: the real executable in a program folder of its own, on a display of its
# own (Xvfb), driven with xdotool as a person would drive it. Sourced by each *_test.sh here; bash only.
#
# A test calls desktop_setup with its name and its two arguments (the built executable and the build's
# drive_c), writes its songs and settings into "$FOLDER", then start_program. A failing test keeps its
# folder, with a screenshot and the program's output, and prints where it is. Without Xvfb or xdotool
# installed the test is skipped (exit code 77); an installed Xvfb that does not start is a failure.

# shellcheck source=program_folder.sh
source "$(dirname "${BASH_SOURCE[0]}")/program_folder.sh"

skip_exit_code=77

# on_own_session_bus SCRIPT ARG... : runs the test script again, once, on a session bus of its own
# (dbus-run-session), so that what it sees on the bus is its own program's; skipped without dbus-run-session
# or dbus-send.
on_own_session_bus() {
    [ -n "${DESKTOP_TEST_BUS:-}" ] && return 0
    require_tools dbus-run-session dbus-send
    exec env DESKTOP_TEST_BUS=1 dbus-run-session -- bash "$@"
}

# require_tools TOOL... : skips the test when one of the tools is not installed.
require_tools() {
    local tool
    for tool in "$@"; do
        if ! command -v "$tool" > /dev/null; then
            echo "SKIP: $tool is not installed (bash scripts/install-packages installs it)"
            exit $skip_exit_code
        fi
    done
}

# desktop_setup NAME EXECUTABLE DRIVE_C
desktop_setup() {
    local name=$1 executable=$2 drive_c=$3
    require_tools Xvfb xdotool
    FOLDER=$(mktemp -d "${TMPDIR:-/tmp}/melodronik-$name-XXXXXX")
    KEEP_FOLDER=0
    PROGRAM_PID=""
    XVFB_PID=""
    trap desktop_cleanup EXIT
    unset DISPLAY WAYLAND_DISPLAY  # never the desktop of whoever runs the tests
    make_program_folder "$FOLDER" "$executable" "$drive_c"
    program_environment "$FOLDER"
    start_display
}

desktop_cleanup() {
    stop_program
    [ -n "$XVFB_PID" ] && kill "$XVFB_PID" 2> /dev/null && wait "$XVFB_PID" 2> /dev/null
    if [ "$KEEP_FOLDER" = 1 ]; then
        echo "The program folder, its output (program.log) and a screenshot (failure.png) are kept in $FOLDER"
    else
        rm -rf "$FOLDER"
    fi
}

# A display of its own: Xvfb picks a free number and writes it once it accepts clients.
start_display() {
    Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3> "$FOLDER/display" 2> "$FOLDER/xvfb.log" &
    XVFB_PID=$!
    wait_until 20 test -s "$FOLDER/display" || fail "Xvfb is installed but did not start: $(tail -n 3 "$FOLDER/xvfb.log")"
    DISPLAY=":$(cat "$FOLDER/display")"
    export DISPLAY
}

start_program() {
    (cd "$FOLDER" && exec env QT_QPA_PLATFORM=xcb "$PROGRAM" > "$FOLDER/program.log" 2>&1) &
    PROGRAM_PID=$!
}

program_running() { [ -n "$PROGRAM_PID" ] && kill -0 "$PROGRAM_PID" 2> /dev/null; }

# SIGTERM, as at a logout; SIGKILL when it does not end.
stop_program() {
    program_running || return 0
    kill -TERM "$PROGRAM_PID"
    wait_until 10 eval '! program_running' || kill -KILL "$PROGRAM_PID" 2> /dev/null
    wait "$PROGRAM_PID" 2> /dev/null
    PROGRAM_PID=""
}

# wait_until SECONDS COMMAND... : runs the command every 0.1 s until it succeeds; false after SECONDS.
wait_until() {
    local limit=$1 deadline
    shift
    deadline=$(($(date +%s%N) + limit * 1000000000))
    until "$@"; do
        [ "$(date +%s%N)" -lt "$deadline" ] || return 1
        sleep 0.1
    done
}

# window TITLE [WIDTH] : the first shown window of that exact title (and width); empty when none.
window() {
    local id
    for id in $(xdotool search --onlyvisible --name "^$1\$" 2> /dev/null); do
        if [ -z "${2:-}" ] || xdotool getwindowgeometry "$id" 2> /dev/null | grep -q "Geometry: $2x"; then
            echo "$id"
            return
        fi
    done
}
window_shown() { [ -n "$(window "$@")" ]; }
window_gone() { [ -z "$(window "$@")" ]; }
windows_shown() { xdotool search --onlyvisible --name "^$1\$" 2> /dev/null | wc -l; }

# open_main_window : waits for the mini window and clicks its title, as a person opens the main window. A
# click that comes while the program is still placing its windows after a start is lost, as it would be
# for a person, who clicks again.
open_main_window() {
    wait_until 20 window_shown "Мелодроник" 151 || fail "the mini window did not appear"
    wait_until 10 click_mini_window_title || fail "a click on the mini window's title did not show the main window"
}
click_mini_window_title() {
    click "$(window "Мелодроник" 151)" 40 8
    wait_until 2 window_shown "Мелодроник" 797
}

# click WINDOW X Y : a left click at a point of the window's client area.
click() { xdotool mousemove --window "$1" "$2" "$3" click 1 2> /dev/null; }

# press WINDOW KEY : the key, typed into that window.
press() {
    timeout 5 xdotool windowfocus --sync "$1" 2> /dev/null
    xdotool key "$2" 2> /dev/null
}

# fail MESSAGE : ends the test as failed, keeping what shows why.
fail() {
    echo "FAIL: $*"
    program_running || echo "The program is not running any more."
    echo "The end of its output:"
    tail -n 5 "$FOLDER/program.log" 2> /dev/null
    [ -n "${DISPLAY:-}" ] && command -v import > /dev/null && import -window root "$FOLDER/failure.png" 2> /dev/null
    KEEP_FOLDER=1
    exit 1
}

pass() {
    echo "PASS: $*"
    exit 0
}
