#!/usr/bin/env bash
# The real program in damaged surroundings, one case after another: one of its files closed for writing, a file replaced by a folder, a line of 1 MB, bytes that are no Windows-1251 text, a full
# disk, the playing song deleted or cut short while it plays. In each case the program must go on
# running, music must go on (the position moves, or the next song comes), the list must keep its songs and
# the error log must not flood.
# Run by root, the program runs as "nobody" so that closed files are closed for it; a full disk needs a
# small tmpfs, and that case is skipped with a message where mounting is not allowed. The cases run side by
# side, each in a folder of its own with a copy of the program of its own; each case's lines come together.
# Usage: damaged_surroundings_test.sh EXECUTABLE DRIVE_C [CASE]   (one case by its name, or all)
set -uo pipefail
# shellcheck source=../desktop/program_folder.sh
source "$(dirname "$0")/../desktop/program_folder.sh"
executable=$(realpath "$1")
drive_c=$2

work=$(mktemp -d "${TMPDIR:-/tmp}/melodronik-damaged-XXXXXX")
chmod 755 "$work"
program=""
mounted=""
cleanup() {
    local running
    for running in "$work"/running/*; do [ -f "$running" ] && kill -KILL "$(cat "$running")" 2> /dev/null; done
    [ -n "$mounted" ] && umount "$mounted" 2> /dev/null
    [ -n "${KEEP:-}" ] || rm -rf "$work"
}
trap cleanup EXIT

list="Список песен.txt"
settings="Программа.ini"
queue="Список песен, ожидающих к воспроизведению.txt"
errors="Ошибки программы.txt"

run_as=()
[ "$(id -u)" = 0 ] && run_as=(setpriv --reuid=65534 --regid=65534 --clear-groups --)

# Six songs of 3 s, made once for all the cases.
mkdir -p "$work/running" "$work/results"
for i in 1 2 3 4 5 6; do make_song "$work/songs/song$i.wav" 3 $((300 + 40 * i)); done

# A program folder at FOLDER with the six songs in list order; the songs are listed in FOLDER/songs.
prepare() {
    local folder=$1
    make_program_folder "$folder" "$executable" "$drive_c"
    cp "$work/songs/"*.wav "$folder/drive_c/Music/"
    local songs=()
    for i in 1 2 3 4 5 6; do songs+=("?:\\Music\\song$i.wav"); done
    write_text "$folder/$list" "${songs[@]/#/+++}"
    write_text "$folder/$settings" "RadioButton=2" "CheckBox3.Checked=1" "CheckBox4.Checked=0"
    printf '%s\n' "${songs[@]}" | sort > "$folder/songs"
    mkdir -p "$folder/cache"
    [ ${#run_as[@]} = 0 ] || chown -R 65534:65534 "$folder"
}

# GStreamer's list of its plugins, made once: a copy of the program with a cache folder of its own would
# otherwise look through every plugin at its start, seconds of work that tell nothing about the case.
GST_REGISTRY="$work/gstreamer-registry.bin" gst-inspect-1.0 > /dev/null 2>&1
chmod a+r "$work/gstreamer-registry.bin"

start() {
    start_offscreen "$1" env XDG_CACHE_HOME="$1/cache" HOME="$1" GST_REGISTRY="$work/gstreamer-registry.bin" \
        GST_REGISTRY_UPDATE=no "${run_as[@]}"
    program=$!
    echo "$program" > "$work/running/$(basename "$1")"
}

# The song paths of the list, sorted: the record without its flags and its ":>" lengths; lines that are
# no song (such as a line of 1 MB) are left out.
list_songs() {
    iconv -f CP1251 -t UTF-8 -c "$1/$list" | tr -d '\r' | grep -E '^...\?:\\' | cut -c4- | sed 's/:>.*//' | sort
}

# The song files the program holds open, one a line: they tell what plays where the program cannot write
# its own files. Music goes on when a song that was not open opens within 8 s and stays open for a second
# (a song lasts 3 s; measuring a song's length opens it for a moment), so a program that stays on one song,
# or opens the same song again and again, fails. A look is one process: the cases run side by side.
open_songs() { find "/proc/$program/fd" -lname "$1/drive_c/Music/*" -printf '%l\n' 2> /dev/null; }
music_goes_on() {
    local folder=$1 before song new held=0
    before=$'\n'$(open_songs "$folder")$'\n'
    for _ in $(seq 1 90); do
        sleep 0.1
        new=""
        while IFS= read -r song; do
            [ -n "$song" ] && [[ $before != *$'\n'$song$'\n'* ]] && new=$song
        done <<< "$(open_songs "$folder")"
        if [ -z "$new" ]; then held=0; else held=$((held + 1)); fi
        [ $held -ge 10 ] && return 0
    done
    return 1
}
wait_for_music() {
    for _ in $(seq 1 100); do
        [ -n "$(open_songs "$1")" ] && return 0
        sleep 0.1
    done
    return 1
}

# The song the program plays now, as a native file: the head of the queue.
playing_song() {
    local stored
    stored=$(read_text_line "$1/$queue" 1)
    stored=${stored#?:\\}
    echo "$1/drive_c/${stored//\\//}"
}

case_fails() {
    echo "FAIL: $1: $2" >&2
    sed 's/^/    program: /' "$3/program.log" | tail -5 >&2
}

# run_case NAME BEFORE_START WHILE_PLAYING [FOLDER]: the setup before the start, the damage while a song
# plays (either may be ":"), then the common checks.
run_case() {
    local name=$1 before=$2 during=$3 folder=${4:-$work/$1}
    mkdir -p "$folder"
    prepare "$folder"
    "$before" "$folder"
    start "$folder"
    if ! wait_for_music "$folder"; then
        case_fails "$name" "no music after the start" "$folder"
    else
        "$during" "$folder"
        sleep 1
        if ! kill -0 "$program" 2> /dev/null; then
            case_fails "$name" "the program ended" "$folder"
        elif ! music_goes_on "$folder"; then
            case_fails "$name" "the music stopped" "$folder"
        elif [ "$(list_songs "$folder")" != "$(cat "$folder/songs")" ]; then
            case_fails "$name" "the list lost songs: $(list_songs "$folder" | tr '\n' ' ')" "$folder"
        elif [ -f "$folder/$errors" ] && [ "$(wc -l < "$folder/$errors")" -gt 6 ]; then
            case_fails "$name" "the error log floods: $(wc -l < "$folder/$errors") lines" "$folder"
        else
            echo "ok: $name"
        fi
    fi
    kill -KILL "$program" 2> /dev/null
    wait "$program" 2> /dev/null
    program=""
}

close_settings() { chmod a-w "$1/$settings"; }
# The whole program folder closed, its files too; the folders of the cache, the settings and the runtime
# files stay open, as a desktop keeps them apart from the program.
close_folder() { chmod -R a-w "$1"; chmod u+w "$1/cache" "$1/config" "$1/runtime"; }
queue_as_folder() { mkdir -p "$1/$queue"; }
long_line() {
    { head -c 1048576 /dev/zero | tr '\0' 'x'; printf '\r\n'; } >> "$1/$list"
}
not_cp1251() {
    printf '+++\x98\xff\xfe\xc3\xa9.mp3\r\n\x98=\xff\r\n' >> "$1/$list"
    # Not in the play mode: a mode that is none of the three plays the first song again and again.
    printf 'Form1.Left=\xd0\xb4\x98\r\n\xff\x98=\r\n' >> "$1/$settings"
}
delete_playing() { rm -f "$(playing_song "$1")"; }
cut_playing() { truncate -s 2000 "$(playing_song "$1")"; }
fill_disk() { dd if=/dev/zero of="$1/filler" bs=64k 2> /dev/null; sync; }

only=${3:-}
cases=(
    "closed_folder close_folder :"
    "closed_settings_file close_settings :"
    "queue_replaced_by_a_folder queue_as_folder :"
    "line_of_1_MB long_line :"
    "bytes_that_are_no_text not_cp1251 :"
    "playing_song_deleted : delete_playing"
    "playing_song_cut_short : cut_playing"
)
# run_beside NAME ...: run_case in the background, beside the other cases; its lines go to $work/results/NAME.
run_beside() { run_case "$@" > "$work/results/$1" 2>&1 & }
for c in "${cases[@]}"; do
    # shellcheck disable=SC2086  # a case is its three words
    [ -z "$only" ] || [[ $c == "$only "* ]] && run_beside $c
done

mkdir -p "$work/full_disk"
if [ -n "$only" ] && [ "$only" != full_disk ]; then
    :
elif mount -t tmpfs -o size=48m tmpfs "$work/full_disk" 2> /dev/null; then
    mounted="$work/full_disk"
    run_beside full_disk : fill_disk "$work/full_disk"
else
    echo "skipped: full_disk (a tmpfs cannot be mounted here)"
fi
wait
cat "$work"/results/*
grep -q '^FAIL' "$work"/results/* && exit 1
echo "PASS: every damaged surrounding leaves the program running, the music going and the list whole"
