#!/usr/bin/env bash
# Kills the real program with SIGKILL at random moments while it plays songs a fifth of a second long in
# list order, and starts it again after each kill. Every song change replaces the settings file, the play
# queue, the recent songs and the scratch file and appends to the short songs; the timetable writes the
# measured lengths into the list. After each kill every file the program writes must still be whole: a
# file that had content is not empty, every line ends in CR LF, the settings file and its backup hold
# their keys in the order the program writes them, the list holds exactly its songs (flags and lengths may
# differ), the queue, the recent and the short songs hold only songs of the list. At the end the program
# must still play, and the temporary files that the kills left (aged past the minute in which a copy may
# still be saving them) must be gone after the next start.
# Usage: kill_test.sh EXECUTABLE DRIVE_C [KILLS]   (default 12; bench/kill_bench.sh runs it with more)
set -uo pipefail
# shellcheck source=../desktop/program_folder.sh
source "$(dirname "$0")/../desktop/program_folder.sh"
executable=$(realpath "$1")
drive_c=$2
kills=${3:-12}

folder=$(mktemp -d "${TMPDIR:-/tmp}/melodronik-kill-XXXXXX")
program=""
cleanup() {
    [ -n "$program" ] && kill -KILL "$program" 2> /dev/null
    rm -rf "$folder"
}
trap cleanup EXIT
fail() {
    echo "FAIL: $*" >&2
    echo "--- the folder's files:" >&2
    ls -la "$folder" >&2
    exit 1
}
make_program_folder "$folder" "$executable" "$drive_c"

settings="Программа.ini"
list="Список песен.txt"
queue="Список песен, ожидающих к воспроизведению.txt"
recent="Список последних песен.txt"
short="Короткие песни.txt"
errors="Ошибки программы.txt"
scratch="Конфигурация.tmp"
registry="config/Melodronik/registry.ini"

songs=()
for i in $(seq 1 12); do
    gst-launch-1.0 -q audiotestsrc num-buffers=10 freq=$((300 + 20 * i)) ! audio/x-raw,rate=44100,channels=1 \
        ! wavenc ! filesink location="$folder/drive_c/Music/song$i.wav"
    songs+=("?:\\Music\\song$i.wav")
done
write_text "$folder/$list" "${songs[@]/#/+++}"
write_text "$folder/$settings" "RadioButton=2" "CheckBox3.Checked=1"
printf '%s\n' "${songs[@]}" | sort > "$folder/songs.expected"

start() {
    start_offscreen "$folder"
    program=$!
}

utf8() { iconv -f CP1251 -t UTF-8 "$folder/$1" 2> /dev/null | tr -d '\r'; }
# The keys of a settings file, in their order ("[...]" lines as they stand), in the file's bytes. The checks
# after a kill start few processes, so that the suite's few seconds hold a dozen kills.
keys_of() { LC_ALL=C sed 's/=.*/=/; s/\r$//' "$folder/$1" 2> /dev/null; }
# The song paths of a list file: the record without its three flags and its ":>" lengths.
list_songs() { LC_ALL=C sed 's/^...//; s/:>.*//; s/\r$//' "$folder/$list" | sort; }

# Every line of the files with content ends in CR LF: each one's last byte is LF, and no line ends in another
# byte than CR. One tail and one grep for all the files; a fault names its files.
check_line_ends() {
    local files=() file cut_off=()
    for file in "$@"; do [ -s "$folder/$file" ] && files+=("$folder/$file"); done
    [ ${#files[@]} = 0 ] && return 0
    if [ -n "$(tail -qc 1 "${files[@]}" | tr -d '\n')" ]; then
        for file in "${files[@]}"; do [ -z "$(tail -c 1 "$file")" ] || cut_off+=("${file##*/}"); done
        fail "${cut_off[*]} ends in the middle of a line"
    fi
    file=$(LC_ALL=C grep -lE $'(^|[^\r])$' "${files[@]}")
    [ -z "$file" ] || fail "${file//$folder\//} has a line that does not end in CR LF"
}

# A file that had content at the last check is not empty now.
declare -A had_content
check_not_emptied() {
    local name=$1 file="$folder/$1"
    if [ -n "${had_content[$name]:-}" ] && [ ! -s "$file" ]; then fail "$name lost its content"; fi
    [ -s "$file" ] && had_content[$name]=1
    return 0
}

check_only_songs_of_the_list() {
    local extra
    extra=$(LC_ALL=C sed 's/\r$//' "$folder/$1" 2> /dev/null | grep -vxFf "$folder/songs.expected")
    [ -z "$extra" ] || fail "$1 holds lines that are no song of the list: $extra"
}

check_files() {
    local name
    local written=("$settings" "$settings~" "$list" "$queue" "$recent" "$short" "$errors" "$scratch" internet.ini)
    for name in "${written[@]}"; do check_not_emptied "$name"; done
    check_line_ends "${written[@]}"
    check_not_emptied "$registry"
    [ "$(keys_of "$settings")" = "$settings_keys" ] || fail "the settings file lost its form: $(keys_of "$settings" | iconv -f CP1251 -t UTF-8)"
    if [ -s "$folder/$settings~" ]; then
        [ "$(keys_of "$settings~")" = "$settings_keys" ] || fail "the settings backup lost its form"
    fi
    [ "$(list_songs)" = "$(cat "$folder/songs.expected")" ] || fail "the list no longer holds exactly its songs"
    for name in "$queue" "$recent" "$short"; do check_only_songs_of_the_list "$name"; done
    if [ -s "$folder/$registry" ]; then
        head -n 1 "$folder/$registry" | grep -qx '\[SOFTWARE\]' || fail "the registry store lost its form"
    fi
}

# The temporary files of the program's saves in its folder, as a killed save leaves them: the target's name
# and "." with six letters or digits (QSaveFile) or a random number (the scratch file); older than a minute
# with -mmin +1.
temporary_files() {
    find "$folder" -maxdepth 1 -regextype posix-extended -type f "$@" \
        -iregex '.*\.(ini~?|txt|tmp|csv|exe)\.([a-z0-9]{6}|[0-9]{6,10})|.*/\.melodronik-[a-z0-9]{6}'
}
aged=0
age_temporary_files() {
    local file
    while IFS= read -r file; do
        touch -d '2 minutes ago' "$file"
        aged=$((aged + 1))
    done < <(temporary_files)
}

scratch_position() { scratch_value "$folder" 4; }
wait_for_music() {
    local first
    for _ in $(seq 1 100); do
        first=$(scratch_position)
        [ "$first" -gt 0 ] && return 0
        sleep 0.1
    done
    return 1
}

# A first run, ended as a logout ends it, gives the settings file's keys in the program's order.
start
wait_for_music || fail "no music on the first start"
end_program "$program"
program=""
settings_keys=$(keys_of "$settings")
[ "$(echo "$settings_keys" | wc -l)" -ge 10 ] || fail "the first run wrote no settings file: $settings_keys"

# The kills spread over the first two seconds of a run (the start, the first song, the first song changes):
# kill k of n falls at a random moment of the k-th n-th of them, so that a few kills cover them all.
for kill in $(seq 1 "$kills"); do
    start
    moment=$((((kill - 1) * 2000 + RANDOM % 2000) / kills))
    sleep "$((moment / 1000)).$(printf '%03d' $((moment % 1000)))"
    kill -KILL "$program"
    wait "$program" 2> /dev/null
    program=""
    check_files
    age_temporary_files
    # A copy started within 15 s of a crash takes the dead copy's fresh heartbeat for a running copy; the
    # scratch file is for running copies only, so it goes as after a long enough pause.
    rm -f "$folder/$scratch"
    unset "had_content[$scratch]"
done

# Kills rarely land in the moment a save's temporary file has a name: the last start also meets such files
# as they are left, beside one that a copy may be writing now and a copy somebody made by hand.
cp "$folder/$settings" "$folder/$settings.qWeRt1"
cp "$folder/$list" "$folder/$list.AbCdEf"
printf '1\r\n' > "$folder/$scratch.3735928559"
age_temporary_files
printf 'x\r\n' > "$folder/$settings.young1"
cp "$folder/$list" "$folder/$list.1"
touch -d '2 minutes ago' "$folder/$list.1"
start
wait_for_music || fail "no music after $kills kills"
[ -e "$folder/$settings.young1" ] || fail "a temporary file younger than a minute was deleted"
[ -e "$folder/$list.1" ] || fail "a copy of the list made by hand was deleted"
end_program "$program"
program=""
changes=$(utf8 "$short" | wc -l)
[ "$changes" -gt 0 ] || fail "no song ended between the kills"
stale=$(temporary_files -mmin +1)
[ -z "$stale" ] || fail "temporary files outlived the start: $stale"
echo "PASS: $kills kills at random moments over $changes song changes, every file whole, $aged temporary files" \
    "gone at the next start, and the program plays on"
