#!/usr/bin/env bash
# Runs the real program unattended (offscreen, audio to "fakesink sync=true") for a while (default 900 s)
# over a list of 300 generated songs of 1 to 3 s in list order, one in five of them missing or corrupt and
# never three of those in a row (three failed songs in a row end playback for the run by design). Nobody
# clicks: the error reports about the corrupt files stay open, as they would in an empty shop.
# Every half second it reads the recent-songs list (a new first line is a song played to its end) and the
# position in the scratch file; playback counts as stopped when neither moved for longer than the stop
# limit (default 10 s). Prints a line a minute and a summary line; exits 1, keeping the program folder,
# when playback stopped or the program ended before the time was up.
# Usage: bench/soak_bad_songs.sh EXECUTABLE [SECONDS] [STOP_LIMIT_SECONDS]
#   e.g. bash bench/soak_bad_songs.sh build/melodronik 900   (after a build; builds nothing)
set -uo pipefail
executable=$(realpath "${1:?usage: soak_bad_songs.sh EXECUTABLE [SECONDS] [STOP_LIMIT_SECONDS]}")
seconds=${2:-900}
stop_limit=${3:-10}
# shellcheck source=../tests/desktop/program_folder.sh
source "$(dirname "$0")/../tests/desktop/program_folder.sh"

folder=$(mktemp -d "${TMPDIR:-/tmp}/melodronik-soak-XXXXXX")
program_pid=""
keep=0
cleanup() {
    [ -n "$program_pid" ] && kill -TERM "$program_pid" 2> /dev/null && wait "$program_pid" 2> /dev/null
    if [ $keep = 1 ]; then echo "The program folder and its output (program.log) are kept in $folder"; else rm -rf "$folder"; fi
}
trap cleanup EXIT
make_program_folder "$folder" "$executable" "$(dirname "$executable")/drive_c"

# Six different songs, copied under 300 names; in each five songs one, at a random place, is missing or
# corrupt. The first song of all is corrupt, so that the first report comes before any song has ended.
for length in 1 2 3; do
    for type in wav mp3; do make_song "$folder/template$length.$type" $length $((200 + 100 * length)); done
done
types=(wav mp3)
songs=()
for group in $(seq 0 59); do
    bad_place=$((group ? RANDOM % 5 : 0))
    for place in 0 1 2 3 4; do
        number=$((group * 5 + place + 1))
        type=${types[RANDOM % 2]}
        file="$folder/drive_c/Music/song$number.$type"
        songs+=("?:\\Music\\song$number.$type")
        if [ $place != $bad_place ]; then
            cp "$folder/template$((RANDOM % 3 + 1)).$type" "$file"
        elif ((number == 1 || RANDOM % 2)); then
            make_corrupt_song "$file"
        fi
    done
done
rm "$folder"/template*
write_text "$folder/Список песен.txt" "${songs[@]}"
write_text "$folder/Программа.ini" "RadioButton=2" "CheckBox4.Checked=0"

program_environment "$folder"
(cd "$folder" && exec env QT_QPA_PLATFORM=offscreen "$PROGRAM" > "$folder/program.log" 2>&1) &
program_pid=$!

now_ms() { echo $((${EPOCHREALTIME/./} / 1000)); }
start=$(now_ms)
end=$((start + seconds * 1000))
played=0 stops=0 stopped=0 longest=0 last_song="" last_position="" moved=$start start_rss="" next_minute=60
while [ "$(now_ms)" -lt $end ]; do
    kill -0 $program_pid 2> /dev/null || break
    now=$(now_ms)
    [ -z "$start_rss" ] && [ $((now - start)) -ge 5000 ] && start_rss=$(rss_kb $program_pid)
    song=$(read_text_line "$folder/Список последних песен.txt" 1)
    position=$(scratch_value "$folder" 4)
    if [ -n "$song" ] && [ "$song" != "$last_song" ]; then
        played=$((played + 1))
        last_song=$song
        moved=$now stopped=0
    elif [ "$position" != "$last_position" ]; then
        moved=$now stopped=0
    fi
    last_position=$position
    still=$((now - moved))
    if [ $still -gt $((stop_limit * 1000)) ] && [ $stopped = 0 ]; then
        stops=$((stops + 1)) stopped=1
        echo "$(((now - start) / 1000)) s: playback stopped (nothing moved for $stop_limit s)"
    fi
    [ $still -gt $longest ] && longest=$still
    if [ $(((now - start) / 1000)) -ge $next_minute ]; then
        echo "$next_minute s: $played songs played, RSS $(($(rss_kb $program_pid) / 1024)) MB"
        next_minute=$((next_minute + 60))
    fi
    sleep 0.5
done

ran=$((($(now_ms) - start) / 1000))
if kill -0 $program_pid 2> /dev/null; then
    running="running at the end"
    end_rss=$(rss_kb $program_pid)
else
    running="ENDED after $ran s"
    end_rss=0
fi
errors=$(wc -l < "$folder/Ошибки программы.txt" 2> /dev/null || echo 0)
verdict="never stopped"
[ $stops -gt 0 ] && verdict="STOPPED $stops times"
printf 'soak: %d s over 300 songs (60 missing or corrupt, never 3 in a row): %d songs played, longest still %d.%d s, %s (limit %d s), %d error log lines, program %s, RSS %d MB at 5 s, %d MB at the end\n' \
    "$ran" "$played" $((longest / 1000)) $((longest % 1000 / 100)) "$verdict" "$stop_limit" "$errors" "$running" \
    $((${start_rss:-0} / 1024)) $((end_rss / 1024))
if [ $stops != 0 ] || [ "$running" != "running at the end" ]; then
    keep=1
    exit 1
fi
