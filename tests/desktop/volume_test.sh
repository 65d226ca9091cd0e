#!/usr/bin/env bash
# The program volume of the real program, heard where the sound leaves it: the output writes the samples
# to a file in real time, and the desktop's media controls (MPRIS 2, on a session bus of its own) set the
# Volume property to 0.5. The samples written after it are half as loud as those before, the property reads
# 0.5 back, and "Настройки звука.txt" keeps "Громкость=50" for the next start.
# Usage: volume_test.sh EXECUTABLE DRIVE_C
set -uo pipefail
# shellcheck source-path=SCRIPTDIR source=desktop.sh
source "$(dirname "$0")/desktop.sh"
require_tools od
on_own_session_bus "$0" "$@"
desktop_setup volume "$1" "$2"

make_song "$FOLDER/drive_c/Music/tone.wav" 60 440
write_text "$FOLDER/Список песен.txt" '?:\Music\tone.wav'
write_text "$FOLDER/Программа.ini" "RadioButton=2" "Задержка=0" "CheckBox4.Checked=0"
OUTPUT="$FOLDER/output.raw"
export MELODRONIK_AUDIO_SINK="audioconvert ! audio/x-raw,format=S16LE ! filesink sync=true location=$OUTPUT"
start_program

name=org.mpris.MediaPlayer2.melodronik
property() {
    dbus-send --session --print-reply=literal --dest=$name /org/mpris/MediaPlayer2 \
        org.freedesktop.DBus.Properties."$1" string:org.mpris.MediaPlayer2.Player "${@:2}" 2>&1
}
output_size() { stat -c %s "$OUTPUT" 2> /dev/null || echo 0; }
# The loudest of the samples the output wrote last (a quarter of a second of the mono tone).
loudest_last() {
    tail -c 22050 "$OUTPUT" | od -An -v -td2 -w2 | awk '{ v = $1 < 0 ? -$1 : $1; if (v > m) m = v } END { print m + 0 }'
}
sound_flows() { [ "$(output_size)" -gt 200000 ]; }
# Within 2 % of half the loudness, a sample's rounding aside.
halved() {
    half=$(loudest_last)
    ((half * 100 >= full * 49 && half * 100 <= full * 51))
}

wait_until 20 sound_flows || fail "no sound reached the output ($(output_size) bytes)"
full=$(loudest_last)
((full > 10000)) || fail "the tone reaches the output at only $full"

said=$(property Set string:Volume variant:double:0.5)
echo "$said" | grep -q Error && fail "Volume was not taken: $said"
# The file lags what the output plays by the sink's write buffer; the change shows there within moments.
wait_until 3 halved || fail "at Volume 0.5 the output peaks at $half of $full"

read_back=$(property Get string:Volume)
echo "$read_back" | grep -q "0.5" || fail "Volume reads back as $read_back"
kept() { [ "$(tr -d '\r' < "$FOLDER/Настройки звука.txt" | iconv -f CP1251 -t UTF-8 | grep -c '^Громкость=50$')" = 1 ]; }
wait_until 5 kept || fail "\"Настройки звука.txt\" does not keep Громкость=50: $(iconv -f CP1251 -t UTF-8 "$FOLDER/Настройки звука.txt")"
program_running || fail "the program ended"
pass "volume: MPRIS Volume 0.5 halves the samples at the output ($full -> $half) and is kept"
