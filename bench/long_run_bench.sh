#!/usr/bin/env bash
# Runs the program for a while (default 600 s, from the moment its background loudness measure has measured
# every song) over 120 generated 5-second songs in list order, audio to
# "fakesink sync=true", and beside it, in the same window, a bare gst-launch-1.0 playbin playing the same
# songs one after another, a process per song. Both run at the same time, so other work on the machine
# weighs on both alike. A third process in the same window, build/bench/prescribed_writes, does nothing but
# the writes the program's rules ask of it while it plays (the scratch file at every 50 ms tick, the
# settings file at every housekeeping tick): no program that keeps those rules can cost less than the bare
# player plus that. Prints the CPU use of all three (share of one core, from /proc and from the bare loop's
# own accounting), their difference and ratio, and the program's memory (VmRSS) at the start and at the
# end. The program runs from a folder of its own under an executable name of its own, with its own
# configuration and drive table (tests/desktop/program_folder.sh), so no other running copy is disturbed
# or taken for the primary copy.
# Usage: bench/long_run_bench.sh [SECONDS] [EXECUTABLE]   (default 600, build/melodronik; builds nothing)
set -euo pipefail
seconds=${1:-600}
root=$(cd "$(dirname "$0")/.." && pwd)
executable=$(realpath "${2:-$root/build/melodronik}")
# shellcheck source=../tests/desktop/program_folder.sh
source "$root/tests/desktop/program_folder.sh"

folder=$(mktemp -d "${TMPDIR:-/tmp}/melodronik-long-run-XXXXXX")
program=""
writes=""
cleanup() {
    [ -n "$program" ] && end_program "$program"
    [ -n "$writes" ] && kill "$writes" 2> /dev/null
    rm -rf "$folder"
}
trap cleanup EXIT
trap 'exit 130' INT TERM
make_program_folder "$folder" "$executable" "$(dirname "$executable")/drive_c"
songs=()
for i in $(seq 1 120); do
    make_song "$folder/drive_c/Music/song$i.wav" 5 $((200 + i * 7))
    songs+=("?:\\Music\\song$i.wav")
done
write_text "$folder/Список песен.txt" "${songs[@]}"
write_text "$folder/Программа.ini" "RadioButton=2" "CheckBox3.Checked=1"

ticks=$(getconf CLK_TCK)
cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; }
now_us() { echo "${EPOCHREALTIME/./}"; }

start_offscreen "$folder"
program=$!
mkdir -p "$folder/writes"
QT_QPA_PLATFORM=offscreen XDG_RUNTIME_DIR="$folder/runtime" "$(dirname "$executable")/bench/prescribed_writes" \
    "$folder/writes" > /dev/null 2>&1 &
writes=$!
sleep 5
# The window starts once the background loudness measure has measured every song (a line a song).
for _ in $(seq 1 120); do
    [ "$(wc -l 2> /dev/null < "$folder/Громкость мелодий.txt" || echo 0)" -ge 120 ] && break
    sleep 1
done
start_cpu=$(cpu_ticks $program)
start_writes=$(cpu_ticks $writes)
start_rss=$(rss_kb $program)
start=$(now_us)

# The same audio through bare GStreamer beside the program, one song after another until the window ends;
# /usr/bin/time adds up the loop's and every player's CPU time.
# shellcheck disable=SC2016  # the loop's own shell expands it
bare_loop='
end=$(( EPOCHSECONDS + $1 ))
i=0
while (( EPOCHSECONDS < end )); do
    i=$(( i % 120 + 1 ))
    timeout $(( end - EPOCHSECONDS + 1 )) gst-launch-1.0 -q playbin uri="file://$2/song$i.wav" \
        audio-sink="fakesink sync=true" > /dev/null 2>&1 || true
done'
/usr/bin/time -f '%e %U %S' -o "$folder/bare.time" bash -c "$bare_loop" bare "$seconds" "$folder/drive_c/Music"

end_cpu=$(cpu_ticks $program)
end_writes=$(cpu_ticks $writes)
end_rss=$(rss_kb $program)
window_us=$(($(now_us) - start))

read -r bare_wall bare_user bare_system < "$folder/bare.time"
program_share=$(echo "($end_cpu - $start_cpu) / $ticks / ($window_us / 1000000) * 100" | bc -l)
bare_share=$(echo "($bare_user + $bare_system) / $bare_wall * 100" | bc -l)
printf 'program: %.2f %% of a core; bare gst-launch-1.0 beside it: %.2f %% of a core; difference %.2f points (aim: at most 0.3); ratio %.2f\n' \
    "$program_share" "$bare_share" "$(echo "$program_share - $bare_share" | bc -l)" "$(echo "$program_share / $bare_share" | bc -l)"
writes_share=$(echo "($end_writes - $start_writes) / $ticks / ($window_us / 1000000) * 100" | bc -l)
printf 'the prescribed writes alone: %.2f %% of a core, so the floor for the difference is about %.2f points\n' \
    "$writes_share" "$writes_share"
printf 'program memory (VmRSS): %d MB at the start, %d MB after %d s (aim: under 80 MB, not growing)\n' \
    $((start_rss / 1024)) $((end_rss / 1024)) "$seconds"
