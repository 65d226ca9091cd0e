#!/usr/bin/env bash
# What the program holds in memory, against mpd on the same songs in the same run. Copies of the real
# executable play offscreen, audio to "fakesink sync=true", in random order, each from a folder of its own
# under a name of its own (tests/desktop/program_folder.sh): one over a list of 1,000 records, one over a
# list of 100,000 records, and one started in an empty folder, which plays the default MIDI tunes as a
# first start does. Both lists name the same eight generated songs of 1.0 to 1.8 s (four wav, four mp3),
# hard-linked under distinct paths (100 folders of 1,000), so every record is a file of its own. Each list
# comes with the loudness of all its songs, as after the first days of playing, so that what the program
# keeps of them counts in full. Beside
# them mpd plays the 1,000 songs of the first folder in random order with an output of type "null", from a
# configuration of its own (no system service). When mpd is not installed the program's figures are printed
# alone.
#
# The resident memory (VmRSS) of each process is the median of five samples a second apart, taken once all
# have played for a while; then the 1,000-record copy plays on for SECONDS and its growth over the song
# changes of that window is the difference of two such medians. A song change is a new save of the
# recent-songs list, polled every 0.2 s.
# Prints the raw figures, the ten largest parts of the 1k copy's and mpd's resident memory, the aims, and
# last one line for scripts.
# Usage: bench/memory_bench.sh [EXECUTABLE] [SECONDS]   (default build/melodronik, 120; about 3 minutes)
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
executable=$(realpath "${1:-$root/build/melodronik}")
seconds=${2:-120}
if [ ! -x "$executable" ]; then
    echo "build first: $executable" >&2
    exit 2
fi
# shellcheck source=../tests/desktop/program_folder.sh
source "$root/tests/desktop/program_folder.sh"

work=$(mktemp -d "${TMPDIR:-/tmp}/melodronik-memory-XXXXXX")
clean_up_at_exit

# --- the songs and the lists ------------------------------------------------------------------------------
# shellcheck source=song_tree.sh
source "$root/bench/song_tree.sh"
make_song_tree wav mp3

# make_copy NAME RECORDS : a program folder with its own executable name in random mode, without a start
# delay; with RECORDS above 0 a list of that many records over the shared song tree, else no list at all.
make_copy() {
    local folder
    folder="$work/$(basename "$work")-$1"
    make_program_folder "$folder" "$executable" "$(dirname "$executable")/drive_c"
    if (($2 > 0)); then
        rmdir "$folder/drive_c/Music"
        ln -s "$work/music" "$folder/drive_c/Music"
        write_song_list "$folder/Список песен.txt" "$2"
        write_loudness_file "$folder/Громкость мелодий.txt" "$2"
    fi
    write_text "$folder/Программа.ini" "RadioButton=1" "CheckBox1.Checked=1" "Задержка=0"
    echo "$folder"
}

copy_1k=$(make_copy 1k 1000)
copy_100k=$(make_copy 100k 100000)
copy_midi=$(make_copy midi 0)

# --- mpd on the first folder's 1,000 songs ----------------------------------------------------------------
mpd_pid=""
mpd_note=""
mpd_port=$((20000 + $$ % 20000))
# mpd_say COMMAND... : sends the commands to mpd and prints its answers.
mpd_say() {
    local command
    exec 3<> "/dev/tcp/127.0.0.1/$mpd_port" || return 1
    {
        echo "command_list_begin"
        for command in "$@"; do echo "$command"; done
        echo "command_list_end"
        echo "close"
    } >&3
    timeout 5 cat <&3
    exec 3>&-
}
start_mpd() {
    local mpd_folder="$work/mpd"
    command -v mpd > /dev/null || { mpd_note="mpd is not installed (apt-get install mpd): the program's figures alone"; return; }
    mkdir -p "$mpd_folder/playlists"
    cat > "$mpd_folder/mpd.conf" << EOF
music_directory "$work/music/d000"
playlist_directory "$mpd_folder/playlists"
db_file "$mpd_folder/database"
state_file "$mpd_folder/state"
pid_file "$mpd_folder/pid"
log_file "$mpd_folder/log"
bind_to_address "127.0.0.1"
port "$mpd_port"
audio_output {
    type "null"
    name "null"
}
EOF
    mpd --no-daemon "$mpd_folder/mpd.conf" > "$mpd_folder/output" 2>&1 &
    mpd_pid=$!
    pids+=("$mpd_pid")
    for _ in $(seq 1 50); do
        mpd_say "status" > /dev/null 2>&1 && break
        sleep 0.2
    done
    mpd_say "update" > /dev/null 2>&1
    for _ in $(seq 1 100); do
        mpd_say "status" 2> /dev/null | grep -q '^updating_db' || break
        sleep 0.2
    done
    mpd_say "add /" "random 1" "repeat 1" "play" > /dev/null 2>&1
    sleep 2
    mpd_say "status" 2> /dev/null | grep -q '^state: play' \
        || mpd_note="mpd did not play ($(tail -1 "$mpd_folder/output")): the program's figures alone"
}

# --- the figures ------------------------------------------------------------------------------------------
median() { printf '%s\n' "$@" | sort -g | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }
# rss_medians PID... : for each process the median VmRSS in kB of five samples a second apart, on one line.
rss_medians() {
    local -A samples
    local pid
    for _ in 1 2 3 4 5; do
        for pid in "$@"; do samples[$pid]+="$(rss_kb "$pid") "; done
        sleep 1
    done
    for pid in "$@"; do
        # shellcheck disable=SC2086  # the samples are words
        printf '%s ' "$(median ${samples[$pid]})"
    done
}
mb() { awk -v k="$1" 'BEGIN {printf "%.1f", k / 1024}'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {if (b > 0) printf "%.2f", a / b; else print "inf"}'; }

start_copy "$copy_1k"
pids+=("$started")
pid_1k=$started
start_copy "$copy_100k"
pids+=("$started")
pid_100k=$started
start_copy "$copy_midi"
pids+=("$started")
pid_midi=$started
start_mpd
# Every copy past its start (first queue, first timetable, first song changes) before the samples.
sleep 20
for pid in $pid_1k $pid_100k $pid_midi; do
    kill -0 "$pid" 2> /dev/null || { echo "memory_bench: a copy ended at its start; see $work" >&2; trap - EXIT; exit 1; }
done
rss_mpd=0
if [ -z "$mpd_note" ]; then
    read -r rss_1k rss_100k rss_midi rss_mpd <<< "$(rss_medians "$pid_1k" "$pid_100k" "$pid_midi" "$mpd_pid")"
else
    read -r rss_1k rss_100k rss_midi <<< "$(rss_medians "$pid_1k" "$pid_100k" "$pid_midi")"
fi
load=$(cut -d' ' -f1 /proc/loadavg)
# largest_mappings PID : what the resident memory of a process is made of, the ten largest parts: each
# mapped file's Rss summed over its mappings (a shared library's pages count in every process that maps
# them), the heap, and the anonymous memory; with the private dirty part (the process's own) beside it.
largest_mappings() {
    awk '/^[0-9a-f]+-[0-9a-f]+ / {name = ($6 == "") ? "[anonymous]" : $6; next}
         /^Rss:/ {rss[name] += $2}
         /^Private_Dirty:/ {dirty[name] += $2}
         END {for (name in rss) printf "  %6.1f MB  (%5.1f MB own)  %s\n", rss[name] / 1024, dirty[name] / 1024, name}' \
        "/proc/$1/smaps" 2> /dev/null | sort -rn | head -10
}
# rss_kinds PID : the resident memory by kind, in MB: the process's own memory (heap, arenas, stacks,
# anonymous mappings), the pages of mapped files (libraries, fonts, caches; shared with every process that
# maps the same files), and of those the dirty private part (relocations, written data).
rss_kinds() {
    awk '/^[0-9a-f]+-[0-9a-f]+ / {file = ($6 != "" && substr($6, 1, 1) != "["); next}
         /^Rss:/ {if (file) files += $2; else own += $2}
         /^Private_Dirty:/ {if (file) dirty += $2}
         END {printf "own %.1f MB, mapped files %.1f MB (%.1f MB of it written)", own / 1024, files / 1024, dirty / 1024}' \
        "/proc/$1/smaps" 2> /dev/null
}
mappings_1k=$(largest_mappings "$pid_1k")
mappings_mpd=$([ -n "$mpd_pid" ] && largest_mappings "$mpd_pid")
kinds_1k=$(rss_kinds "$pid_1k")
kinds_mpd=$([ -n "$mpd_pid" ] && rss_kinds "$mpd_pid")

# The growth window: only the 1,000-record copy goes on playing.
end_program "$pid_100k"
end_program "$pid_midi"
[ -n "$mpd_pid" ] && end_program "$mpd_pid"
recent="$copy_1k/Список последних песен.txt"
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
cpu_start=$(cpu_ticks "$pid_1k")
changes=0
last=$(stat -c '%i %.9Y' "$recent" 2> /dev/null)
end=$((EPOCHSECONDS + seconds))
while ((EPOCHSECONDS < end)); do
    sleep 0.2
    identity=$(stat -c '%i %.9Y' "$recent" 2> /dev/null)
    [ "$identity" != "$last" ] && changes=$((changes + 1))
    last=$identity
done
cpu_share=$(awk -v t="$(($(cpu_ticks "$pid_1k") - cpu_start))" -v hz="$(getconf CLK_TCK)" -v s="$seconds" \
    'BEGIN {printf "%.2f", 100 * t / hz / s}')
rss_after=$(rss_medians "$pid_1k")
growth=$(awk -v a="$rss_after" -v b="$rss_1k" 'BEGIN {printf "%+.1f", (a - b) / 1024}')

printf 'machine: %d cores shared with other work; load average %s while sampling\n' "$(nproc)" "$load"
printf 'rss MB: 1k %s, 100k %s, default MIDI tunes (first start) %s, mpd on the 1k songs %s\n' \
    "$(mb "$rss_1k")" "$(mb "$rss_100k")" "$(mb "$rss_midi")" "$( [ -z "$mpd_note" ] && mb "$rss_mpd" || echo -)"
printf 'growth of the 1k copy over %d s: %s MB after %d song changes (%s MB at the end); its CPU %s %% of a core\n' \
    "$seconds" "$growth" "$changes" "$(mb "$rss_after")" "$cpu_share"
printf 'by kind: 1k copy %s%s\n' "$kinds_1k" "$([ -n "$kinds_mpd" ] && echo "; mpd $kinds_mpd")"
printf 'largest parts of the 1k copy (Rss):\n%s\n' "$mappings_1k"
[ -n "$mappings_mpd" ] && printf 'largest parts of mpd (Rss):\n%s\n' "$mappings_mpd"
printf 'aims: 1k at most 0.8x mpd, MIDI tunes at most 70 MB, 100k at most 1.3x 1k, flat over 10,000 song changes\n'
[ -n "$mpd_note" ] && echo "$mpd_note"
if [ -z "$mpd_note" ]; then
    against_mpd="= $(ratio "$rss_1k" "$rss_mpd")x mpd"
else
    against_mpd="(no mpd)"
fi
printf 'memory_bench: rss 1k %.0f MB %s, midi %.0f MB, 100k/1k %sx, after %d changes %s MB\n' \
    "$(mb "$rss_1k")" "$against_mpd" "$(mb "$rss_midi")" "$(ratio "$rss_100k" "$rss_1k")" "$changes" "$growth"
