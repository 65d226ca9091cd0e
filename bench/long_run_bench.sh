#!/usr/bin/env bash
# Runs the program for a while (default 600 s) over 120 generated 5-second songs, audio to
# "fakesink sync=true", and measures in the same run a bare gst-launch-1.0 playing the same songs one after
# another for the same time. Prints the CPU use of both (share of one core, from /proc), their difference
# and ratio, and the program's memory (VmRSS) at the start and at the end.
# Usage: bench/long_run_bench.sh [seconds]   (after a build into ./build)
set -euo pipefail
seconds=${1:-600}
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d /tmp/melodronik-long-run-XXXXXX)
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/drive_c/Music"
cp "$root/build/melodronik" "$work/"
cp -r "$root/build/drive_c/WINDOWS" "$work/drive_c/"
list=""
for i in $(seq 1 120); do
  gst-launch-1.0 -q audiotestsrc num-buffers=215 freq=$((200 + i * 7)) ! audio/x-raw,rate=44100,channels=2 \
    ! audioconvert ! wavenc ! filesink location="$work/drive_c/Music/song$i.wav"
  list+="?:\\Music\\song$i.wav"$'\r\n'
done
printf '%s' "$list" > "$work/Список песен.txt"
printf 'RadioButton=2\r\nCheckBox3.Checked=1\r\n' > "$work/Программа.ini"

ticks=$(getconf CLK_TCK)
cpu_seconds() { awk -v t="$ticks" '{print ($14 + $15) / t}' "/proc/$1/stat"; }
rss_kb() { awk '/VmRSS/ {print $2}' "/proc/$1/status"; }

export QT_QPA_PLATFORM=offscreen MELODRONIK_AUDIO_SINK="fakesink sync=true" XDG_CONFIG_HOME="$work/config"
"$work/melodronik" >/dev/null 2>&1 &
program=$!
sleep 5
start_cpu=$(cpu_seconds $program)
start_rss=$(rss_kb $program)
sleep "$seconds"
end_cpu=$(cpu_seconds $program)
end_rss=$(rss_kb $program)
kill -TERM $program
wait $program || true

# The same audio through bare GStreamer, one song after another, for the same time.
bare_start=$(date +%s.%N)
bare_cpu=$( { /usr/bin/time -f '%U %S' bash -c '
  end=$(( $(date +%s) + '"$seconds"' ))
  for i in $(seq 1 120); do
    [ $(date +%s) -ge $end ] && break
    timeout $(( end - $(date +%s) + 1 )) gst-launch-1.0 -q playbin uri="file://'"$work"'/drive_c/Music/song$i.wav" \
      audio-sink="fakesink sync=true" >/dev/null 2>&1 || true
  done' ; } 2>&1 | tail -n 1 | awk '{print $1 + $2}')
bare_wall=$(echo "$(date +%s.%N) - $bare_start" | bc -l)

program_share=$(echo "($end_cpu - $start_cpu) / $seconds * 100" | bc -l)
bare_share=$(echo "$bare_cpu / $bare_wall * 100" | bc -l)
printf 'program: %.2f %% of a core; bare gst-launch-1.0: %.2f %% of a core; difference %.2f points (aim: at most 1); ratio %.2f\n' \
  "$program_share" "$bare_share" "$(echo "$program_share - $bare_share" | bc -l)" "$(echo "$program_share / $bare_share" | bc -l)"
printf 'program memory (VmRSS): %d MB at the start, %d MB after %d s (aim: under 80 MB, not growing)\n' \
  $((start_rss / 1024)) $((end_rss / 1024)) "$seconds"
