#!/usr/bin/env bash
# The desktop's media controls (MPRIS 2) against the real program on a session bus of its own, with
# playerctl and dbus-send as the clients: the metadata names the playing file and gives its artist and
# album tags, Next skips the song (the recent-songs list shows it) with a PropertiesChanged signal,
# PlayPause pauses and resumes, a jump sends Seeked, bad input gives D-Bus errors or clamped positions, a
# flood of Next loses no list, and a second copy leaves the name to the first.
# Usage: mpris_test.sh EXECUTABLE DRIVE_C
set -uo pipefail
# shellcheck source-path=SCRIPTDIR source=desktop.sh
source "$(dirname "$0")/desktop.sh"
require_tools playerctl dbus-monitor
on_own_session_bus "$0" "$@"
desktop_setup mpris "$1" "$2"

for i in 1 2 3 4; do make_song "$FOLDER/drive_c/Music/song$i.wav" 40 $((300 + 100 * i)); done
# The second song carries an artist and an album but no title: its title stays the file's name.
gst-launch-1.0 -q audiotestsrc num-buffers=$((40 * 44100 / 1024)) freq=500 ! audio/x-raw,rate=44100,channels=1 \
    ! audioconvert ! taginject 'tags="artist=\"Ёлка\",album=\"Альбом\""' ! wavenc \
    ! filesink location="$FOLDER/drive_c/Music/song2.wav"
songs=('?:\Music\song1.wav' '?:\Music\song2.wav' '?:\Music\song3.wav' '?:\Music\song4.wav')
write_text "$FOLDER/Список песен.txt" "${songs[@]}"
write_text "$FOLDER/Программа.ini" "RadioButton=2" "Задержка=0" "CheckBox4.Checked=0"

name=org.mpris.MediaPlayer2.melodronik
dbus-monitor --session "type='signal',sender='$name'" > "$FOLDER/signals.log" 2>&1 &
MONITOR_PID=$!
trap 'kill $MONITOR_PID 2> /dev/null; desktop_cleanup' EXIT
start_program

player() { playerctl -p melodronik "$@" 2> /dev/null; }
is_status() { [ "$(player status)" = "$1" ]; }
title_is() { [ "$(player metadata xesam:title)" = "$1" ]; }
seconds() { player position | cut -d. -f1; }
ask() { dbus-send --session --print-reply=literal --dest="$1" "$2" "$3" "${@:4}" 2>&1; }
call() { ask $name /org/mpris/MediaPlayer2 "org.mpris.MediaPlayer2.Player.$1" "${@:2}"; }
property() { ask $name /org/mpris/MediaPlayer2 org.freedesktop.DBus.Properties."$1" "${@:2}"; }
signalled() { grep -q "$1" "$FOLDER/signals.log"; }
# A literal reply of dbus-send with its padding taken away.
trimmed() {
    local words
    read -r -a words <<< "$1"
    echo "${words[*]}"
}

wait_until 20 is_status Playing || fail "the player on the bus does not say Playing (status: $(player status))"
[ "$(player metadata xesam:title)" = song1 ] || fail "the title is '$(player metadata xesam:title)', not song1"
case "$(player metadata xesam:url)" in
    "file://$FOLDER/drive_c/Music/song1.wav") ;;
    *) fail "the address of the song is '$(player metadata xesam:url)'" ;;
esac
length=$(player metadata mpris:length)
((length > 39000000 && length < 41000000)) || fail "the length is $length microseconds, not about 40 s"
identity=$(property Get string:org.mpris.MediaPlayer2 string:Identity)
[ "$(trimmed "$identity")" = "variant Мелодроник" ] || fail "Identity is $identity"

player next
wait_until 5 title_is song2 || fail "Next did not skip song1 (title '$(player metadata xesam:title)')"
[ "$(player metadata xesam:artist)" = Ёлка ] || fail "the artist of song2 is '$(player metadata xesam:artist)', not Ёлка"
[ "$(player metadata xesam:album)" = Альбом ] || fail "the album of song2 is '$(player metadata xesam:album)', not Альбом"
[ "$(read_text_line "$FOLDER/Список последних песен.txt" 1)" = '?:\Music\song1.wav' ] ||
    fail "the recent-songs list does not show the skipped song1"
wait_until 5 signalled "song2" || fail "no PropertiesChanged signal named song2: $(tail -n 20 "$FOLDER/signals.log")"

player play-pause
wait_until 5 is_status Paused || fail "PlayPause did not pause"
paused_at=$(seconds)
sleep 1.5
[ "$(seconds)" = "$paused_at" ] || fail "the paused song moved on from $paused_at s to $(seconds) s"
player pause
sleep 1
is_status Paused || fail "Pause resumed a paused song"
player play-pause
wait_until 5 is_status Playing || fail "PlayPause did not resume"

player position 30
at_thirty() { [ "$(seconds)" -ge 30 ] && [ "$(seconds)" -le 37 ]; }
wait_until 5 at_thirty || fail "SetPosition to 30 s left the song at $(seconds) s"
wait_until 5 signalled "member=Seeked" || fail "no Seeked signal after the jump"
player position 20-
back_to_ten() { [ "$(seconds)" -le 19 ]; }
wait_until 5 back_to_ten || fail "a seek of 20 s back left the song at $(seconds) s"

said=$(call Seek string:ten)
echo "$said" | grep -q "Error" || fail "Seek with a text was not refused: $said"
said=$(call SetPosition objpath:/nowhere)
echo "$said" | grep -q "Error" || fail "SetPosition without a position was not refused: $said"
said=$(property Set string:org.mpris.MediaPlayer2.Player string:Position variant:int64:5)
echo "$said" | grep -q "Error" || fail "Position was written as a property: $said"
call Seek int64:-9223372036854775808 > /dev/null
at_start() { [ "$(seconds)" -le 5 ]; }
wait_until 5 at_start || fail "a seek far back did not stop at the start of the song ($(seconds) s)"
is_status Playing || fail "the song does not play on after the seek back"
program_running || fail "the program ended under bad input"

for _ in $(seq 1 100); do
    dbus-send --session --dest=$name /org/mpris/MediaPlayer2 org.mpris.MediaPlayer2.Player.Next &
    sleep 0.01
done
wait_until 10 is_status Playing || fail "the player does not play after a flood of Next"
program_running || fail "the program ended under a flood of Next"
list_lines=$(tr -d '\r' < "$FOLDER/Список песен.txt" | grep -c 'song')
[ "$list_lines" = 4 ] || fail "the song list holds $list_lines songs after the flood, not 4"
[ -s "$FOLDER/Список песен, ожидающих к воспроизведению.txt" ] || fail "the play queue is empty after the flood"

first=$PROGRAM_PID
(cd "$FOLDER" && exec env QT_QPA_PLATFORM=xcb "$PROGRAM" > "$FOLDER/second.log" 2>&1) &
second=$!
question() { xdotool search --onlyvisible --pid "$second" --name '^Мелодроник$' 2> /dev/null | head -n 1; }
asking() { [ -n "$(question)" ]; }
wait_until 20 asking || fail "the second copy did not ask whether to end"
press "$(question)" Escape
sleep 2
kill -0 "$second" 2> /dev/null || fail "the second copy ended although the question was answered \"Нет\""
owner=$(ask org.freedesktop.DBus /org/freedesktop/DBus org.freedesktop.DBus.GetConnectionUnixProcessID string:$name)
kill -TERM "$second"
wait "$second" 2> /dev/null
[ "$(trimmed "$owner")" = "uint32 $first" ] || fail "the name belongs to $owner, not to the first copy ($first)"
pass "MPRIS: metadata, Next, PlayPause, positions, bad input, a flood of Next and a second copy"
