#!/usr/bin/env bash
# What a long song list costs the program. Two copies of the real executable play side by side (offscreen,
# audio to "fakesink sync=true", random order), one over a list of 1,000 records and one over a list of
# 100,000 records; both lists name the same four generated songs of 1.0 to 1.8 s, hard-linked under
# distinct paths (100 folders of 1,000), so every record is a playable file of its own. Each list comes with
# the loudness of all its songs, as after the first days of playing: the background measure of a new list
# (tens of songs a second of these short ones) is not what a long list costs day by day. A third process in
# the same window is the floor of the program's design: build/bench/bare_timers, a Qt program whose 50 ms
# and 500 ms timers do nothing.
#
# Phases: the first start of a 100,000-record copy in shuffle mode against random mode (from the process
# start until the play queue file exists, and until the scratch file shows a position; five starts each,
# with no other copy running); then a window of SECONDS while both copies play; then a window of SECONDS
# while both are paused (">Pause" written into line 2 of the scratch file, as a second copy does). At the
# start and end of each window it reads /proc/PID/stat and schedstat (CPU time) and /proc/PID/io
# (write_bytes: what goes to the file system for the disk, counted by the page; wchar: every byte handed
# to a write call). A song change is a new save of the recent-songs list, polled every 0.2 s.
# Prints the raw figures, the aims, and last one line for scripts: CPU of the 100k copy over the 1k copy
# playing and paused, the paused 100k copy over the bare timers, bytes written per song change by the 100k
# copy over its list file's size, the median shuffle start over the median random start (play queue file).
# Other work on the machine moves the figures; the load average is printed with them.
# Usage: bench/scale_bench.sh [EXECUTABLE] [SECONDS]   (default build/melodronik, 60; about 4 minutes)
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
executable=$(realpath "${1:-$root/build/melodronik}")
seconds=${2:-60}
bare_timers=$(dirname "$executable")/bench/bare_timers
if [ ! -x "$executable" ] || [ ! -x "$bare_timers" ]; then
    echo "build first: $executable and $bare_timers" >&2
    exit 2
fi
# shellcheck source=../tests/desktop/program_folder.sh
source "$root/tests/desktop/program_folder.sh"

work=$(mktemp -d "${TMPDIR:-/tmp}/melodronik-scale-XXXXXX")
clean_up_at_exit

# --- the songs and the lists ------------------------------------------------------------------------------
# shellcheck source=song_tree.sh
source "$root/bench/song_tree.sh"
make_song_tree wav

# make_copy NAME RECORDS MODE : a program folder with its own executable name, a list of RECORDS records
# and play mode MODE (1 random, 3 shuffle); its C: drive's Music folder is the shared song tree.
make_copy() {
    local folder
    folder="$work/$(basename "$work")-$1"
    make_program_folder "$folder" "$executable" "$(dirname "$executable")/drive_c"
    rmdir "$folder/drive_c/Music"
    ln -s "$work/music" "$folder/drive_c/Music"
    write_song_list "$folder/Список песен.txt" "$2"
    write_loudness_file "$folder/Громкость мелодий.txt" "$2"
    settings "$folder" "$3"
}

settings() {
    write_text "$1/Программа.ini" "RadioButton=$2" "CheckBox1.Checked=1" "Задержка=0" "Количество песен=50"
}

now_us() { echo "${EPOCHREALTIME/./}"; }
seconds_since() { awk -v a="$(now_us)" -v b="$1" 'BEGIN {printf "%.3f", (a - b) / 1e6}'; }
ticks=$(getconf CLK_TCK)
median() { printf '%s\n' "$@" | sort -g | awk '{v[NR] = $1} END {print v[int((NR + 1) / 2)]}'; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN {if (b > 0) printf "%.2f", a / b; else print "inf"}'; }

make_copy 1k 1000 1
make_copy 100k 100000 1
make_copy start 100000 1
copy_1k="$work/$(basename "$work")-1k"
copy_100k="$work/$(basename "$work")-100k"
copy_start="$work/$(basename "$work")-start"
list_1k=$(stat -c %s "$copy_1k/Список песен.txt")
list_100k=$(stat -c %s "$copy_100k/Список песен.txt")

# --- first start: shuffle against random ------------------------------------------------------------------
queue_file="Список песен, ожидающих к воспроизведению.txt"
# playing_position FOLDER : line 4 of the scratch file when it is a position above 0, else 0; read without
# starting a process, as it is polled every 10 ms.
playing_position() {
    local position=""
    { read -r _; read -r _; read -r _; read -r position; } 2> /dev/null < "$1/Конфигурация.tmp"
    position=${position%$'\r'}
    [[ $position =~ ^[0-9]+$ ]] && ((position > 0)) && echo "$position" || echo 0
}

# first_start MODE : seconds from the process start until the play queue file exists, in a folder that
# holds only the settings and the list (nothing of an earlier run: no queue, no scratch file, no registry).
first_start() {
    local folder=$copy_start start
    find "$folder" -maxdepth 1 -type f ! -name 'Список песен.txt' ! -name "$(basename "$folder")" -delete
    rm -rf "$folder/config"
    mkdir -p "$folder/config"
    settings "$folder" "$1"
    start=$(now_us)
    start_copy "$folder"
    while [ ! -e "$folder/$queue_file" ] && kill -0 "$started" 2> /dev/null && (($(now_us) - start < 120000000)); do
        sleep 0.01
    done
    seconds_since "$start"
    echo " $(wc -l < "$folder/$queue_file" 2> /dev/null || echo 0)" > "$work/queue_lines"
    while [ "$(playing_position "$folder")" = 0 ] && kill -0 "$started" 2> /dev/null && (($(now_us) - start < 120000000)); do
        sleep 0.01
    done
    seconds_since "$start" > "$work/playing_after"
    kill -KILL "$started" 2> /dev/null
    wait "$started" 2> /dev/null
}
random_starts=() shuffle_starts=() random_playing=() shuffle_playing=()
for _ in 1 2 3 4 5; do
    random_starts+=("$(first_start 1)")
    random_queue=$(< "$work/queue_lines")
    random_playing+=("$(< "$work/playing_after")")
    shuffle_starts+=("$(first_start 3)")
    shuffle_queue=$(< "$work/queue_lines")
    shuffle_playing+=("$(< "$work/playing_after")")
done

# --- the two windows --------------------------------------------------------------------------------------
declare -A pid cpu run tasks written chars figure changes
# sample LABEL : of the labelled process so far: CPU time in 10 ms ticks (/proc/PID/stat, user + system,
# threads that ended included), CPU time in ns of the threads now running and their ids (schedstat),
# write_bytes and wchar (/proc/PID/io).
sample() {
    local stat task used
    stat=$(< "/proc/${pid[$1]}/stat") || return 1
    stat=${stat##*) }
    read -ra fields <<< "$stat"
    cpu[$1]=$((fields[11] + fields[12]))
    run[$1]=0 tasks[$1]=""
    for task in "/proc/${pid[$1]}/task/"*; do
        read -r used _ < "$task/schedstat" 2> /dev/null || continue
        run[$1]=$((run[$1] + used)) tasks[$1]+="${task##*/} "
    done
    written[$1]=$(awk '$1 == "write_bytes:" {print $2}' "/proc/${pid[$1]}/io")
    chars[$1]=$(awk '$1 == "wchar:" {print $2}' "/proc/${pid[$1]}/io")
}

recent="Список последних песен.txt"
# The identity of each copy's recent-songs list: a new one after every song change.
recent_identity() { stat -c '%i %.9Y' "$copy_1k/$recent" "$copy_100k/$recent" 2> /dev/null; }

# measure_window NAME : runs the window, counting song changes; fills the figures of the window NAME. CPU
# use is taken from the scheduler's nanoseconds when the process kept the same threads through the window
# (the bare timers always, a paused copy mostly), else from the 10 ms ticks, which also count the player's
# threads that ended.
measure_window() {
    local name=$1 label start end last now identity used
    local -A before_cpu before_run before_tasks before_written before_chars
    for label in 1k 100k bare; do
        sample $label
        before_cpu[$label]=${cpu[$label]} before_run[$label]=${run[$label]} before_tasks[$label]=${tasks[$label]}
        before_written[$label]=${written[$label]} before_chars[$label]=${chars[$label]}
    done
    start=$(now_us)
    changes[$name.1k]=0 changes[$name.100k]=0
    last=$(recent_identity)
    end=$((start + seconds * 1000000))
    while (($(now_us) < end)); do
        sleep 0.2
        identity=$(recent_identity)
        [ "${identity%%$'\n'*}" != "${last%%$'\n'*}" ] && changes[$name.1k]=$((changes[$name.1k] + 1))
        [ "${identity##*$'\n'}" != "${last##*$'\n'}" ] && changes[$name.100k]=$((changes[$name.100k] + 1))
        last=$identity
    done
    now=$(now_us)
    for label in 1k 100k bare; do
        sample $label || { echo "scale_bench: the $label process ended during the $name window" >&2; exit 1; }
        if [ "${tasks[$label]}" = "${before_tasks[$label]}" ]; then
            used=$((run[$label] - before_run[$label]))
            figure[$name.$label.clock]=ns
        else
            used=$(((cpu[$label] - before_cpu[$label]) * 1000000000 / ticks))
            figure[$name.$label.clock]=ticks
        fi
        figure[$name.$label.cpu]=$(awk -v ns="$used" -v us="$((now - start))" 'BEGIN {printf "%.3f", ns / us / 10}')
        figure[$name.$label.bytes]=$((written[$label] - before_written[$label]))
        figure[$name.$label.written]=$((figure[$name.$label.bytes] * 60000000 / (now - start)))
        figure[$name.$label.chars]=$(((chars[$label] - before_chars[$label]) * 60000000 / (now - start)))
    done
    figure[$name.load]=$(cut -d' ' -f1 /proc/loadavg)
}

# pause_copy FOLDER : asks the copy to pause as a second copy does, and waits until it says "Pause". A
# request lost to the copy's own rewrite of the scratch file (both replace the whole file) is written again.
pause_copy() {
    local scratch="$1/Конфигурация.tmp" state
    for _ in 1 2 3 4 5; do
        awk 'NR == 2 {print ">Pause\r"; next} {print}' "$scratch" > "$1/pause-request.tmp" && mv "$1/pause-request.tmp" "$scratch"
        for _ in $(seq 1 20); do
            sleep 0.1
            state=$(read_text_line "$scratch" 2)
            [ "$state" = "Pause" ] && return 0
            [ "${state:0:1}" = ">" ] || break
        done
    done
    echo "scale_bench: $1 did not pause" >&2
    exit 1
}

mkdir -m 700 "$work/runtime"
QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$work/runtime" "$bare_timers" > /dev/null 2>&1 &
pid[bare]=$!
pids+=("${pid[bare]}")
start_copy "$copy_1k"
pid[1k]=$started
pids+=("$started")
start_copy "$copy_100k"
pid[100k]=$started
pids+=("$started")
# Both copies past their start (first queue, first timetable, first song changes) before the window opens.
sleep 10
measure_window playing
pause_copy "$copy_1k"
pause_copy "$copy_100k"
# Qt's pooled threads end 30 s after their last work: a window over which one ends is measured in 10 ms
# ticks, a window without in the scheduler's nanoseconds.
sleep 32
measure_window paused

# --- the figures ------------------------------------------------------------------------------------------
mb() { awk -v b="$1" 'BEGIN {printf "%.2f", b / 1e6}'; }
per_change() { awk -v b="$1" -v c="$2" 'BEGIN {if (c > 0) printf "%.0f", b / c; else print 0}'; }
change_1k=$(per_change "${figure[playing.1k.bytes]}" "${changes[playing.1k]}")
change_100k=$(per_change "${figure[playing.100k.bytes]}" "${changes[playing.100k]}")
printf 'machine: %d cores shared with other work; load average %s during play, %s paused (the figures move with it)\n' \
    "$(nproc)" "${figure[playing.load]}" "${figure[paused.load]}"
printf 'lists: 1k %s MB (1000 records), 100k %s MB (100000 records), over 4 songs of 1.0 to 1.8 s\n' "$(mb "$list_1k")" "$(mb "$list_100k")"
for name in playing paused; do
    printf '%s %d s: CPU %% of a core: 1k %.2f, 100k %.2f, bare timers %.2f (from %s, %s, %s); song changes: 1k %d, 100k %d\n' \
        "$name" "$seconds" "${figure[$name.1k.cpu]}" "${figure[$name.100k.cpu]}" "${figure[$name.bare.cpu]}" \
        "${figure[$name.1k.clock]}" "${figure[$name.100k.clock]}" "${figure[$name.bare.clock]}" "${changes[$name.1k]}" "${changes[$name.100k]}"
    printf '%s %d s: written MB/min (write_bytes): 1k %s, 100k %s, bare timers %s; wchar MB/min: 1k %s, 100k %s\n' "$name" "$seconds" \
        "$(mb "${figure[$name.1k.written]}")" "$(mb "${figure[$name.100k.written]}")" "$(mb "${figure[$name.bare.written]}")" \
        "$(mb "${figure[$name.1k.chars]}")" "$(mb "${figure[$name.100k.chars]}")"
done
printf 'written per song change: 1k %s MB (%sx its list), 100k %s MB (%sx its list)\n' "$(mb "$change_1k")" \
    "$(ratio "$change_1k" "$list_1k")" "$(mb "$change_100k")" "$(ratio "$change_100k" "$list_100k")"
printf 'first start with 100k records until the play queue exists (median of 5): random %s s (%s; queue%s lines), shuffle %s s (%s; queue%s lines)\n' \
    "$(median "${random_starts[@]}")" "${random_starts[*]}" "$random_queue" \
    "$(median "${shuffle_starts[@]}")" "${shuffle_starts[*]}" "$shuffle_queue"
printf 'first start with 100k records until the scratch file shows a position (median of 5): random %s s (%s), shuffle %s s (%s)\n' \
    "$(median "${random_playing[@]}")" "${random_playing[*]}" "$(median "${shuffle_playing[@]}")" "${shuffle_playing[*]}"
printf 'paused CPU over the bare timers: 1k %sx, 100k %sx\n' "$(ratio "${figure[paused.1k.cpu]}" "${figure[paused.bare.cpu]}")" \
    "$(ratio "${figure[paused.100k.cpu]}" "${figure[paused.bare.cpu]}")"
printf 'aims: cpu 100k/1k at most 1.5x, paused at most 1.2x, paused at most 1.5x bare timers, written per change at most 1.2x list + 64 KB (%sx list here), shuffle start at most 2.5x random\n' \
    "$(awk -v l="$list_100k" 'BEGIN {printf "%.2f", (1.2 * l + 65536) / l}')"
printf 'scale_bench: cpu 100k/1k %sx, paused %sx, paused %sx bare timers, written per change %sx list, shuffle start %sx random\n' \
    "$(ratio "${figure[playing.100k.cpu]}" "${figure[playing.1k.cpu]}")" \
    "$(ratio "${figure[paused.100k.cpu]}" "${figure[paused.1k.cpu]}")" \
    "$(ratio "${figure[paused.100k.cpu]}" "${figure[paused.bare.cpu]}")" \
    "$(ratio "$change_100k" "$list_100k")" \
    "$(ratio "$(median "${shuffle_starts[@]}")" "$(median "${random_starts[@]}")")"
