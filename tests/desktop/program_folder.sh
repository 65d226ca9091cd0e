# shellcheck shell=bash
# A program folder of its own for the real executable, the songs it plays and the files it writes back.
# Sourced by the desktop tests and by the scripts in bench/; bash only.
#
# The copy runs under a name of its own, from a folder of its own, with its own configuration folder and
# a drive table whose C: is that folder's drive_c: another running Мелодроник (a developer's, another
# test's) is then neither taken for the primary copy nor disturbed.

# make_program_folder FOLDER EXECUTABLE DRIVE_C
# Copies the executable into FOLDER under the folder's own name, and the WINDOWS folder of the
# build's DRIVE_C (the default tunes and the message-box sounds). Sets PROGRAM to the copy.
make_program_folder() {
    local folder=$1 executable=$2 drive_c=$3
    mkdir -p "$folder/drive_c/Music" "$folder/config" "$folder/runtime"
    chmod 700 "$folder/runtime"
    cp -r "$drive_c/WINDOWS" "$folder/drive_c/"
    PROGRAM="$folder/$(basename "$folder")"
    cp "$executable" "$PROGRAM"
}

# The environment of a run from FOLDER: silent audio that keeps real time, the folder's own drive table
# and configuration.
program_environment() {
    local folder=$1
    export MELODRONIK_AUDIO_SINK="fakesink sync=true"
    export MELODRONIK_DRIVES="C=$folder/drive_c;Z=/"
    export XDG_CONFIG_HOME="$folder/config" XDG_RUNTIME_DIR="$folder/runtime"
}

# start_offscreen FOLDER [WRAPPER...] : the folder's program started in the background without a display,
# in the folder's environment, its output added to FOLDER/program.log; $! is its process. A wrapper (env
# with more variables, setpriv) runs the program.
start_offscreen() {
    local folder=$1
    shift
    (
        program_environment "$folder"
        cd "$folder" && exec env QT_QPA_PLATFORM=offscreen "$@" "$PROGRAM" >> "$folder/program.log" 2>&1
    ) &
}

# start_copy FOLDER : the folder's own executable started as start_offscreen starts it; sets started to its
# process.
start_copy() {
    PROGRAM="$1/$(basename "$1")"
    start_offscreen "$1"
    # shellcheck disable=SC2034  # read by the calling bench
    started=$!
}

# write_text FILE LINE... : the lines as the program keeps its texts, Windows-1251 with CR LF ends.
write_text() {
    local file=$1
    shift
    printf '%s\r\n' "$@" | iconv -f UTF-8 -t CP1251 > "$file"
}

# read_text_line FILE N : line N (from 1) of a file the program wrote, in UTF-8, without its CR; empty
# when the file or the line is missing.
read_text_line() {
    [ -f "$1" ] || return 0
    sed -n "${2}p" "$1" 2>/dev/null | tr -d '\r' | iconv -f CP1251 -t UTF-8 2>/dev/null || true
}

# scratch_value FOLDER N : line N of the scratch file as a number (2 state, 3 length, 4 position in ms);
# 0 when absent.
scratch_value() {
    local value
    value=$(read_text_line "$1/Конфигурация.tmp" "$2")
    [[ $value =~ ^[0-9]+$ ]] && echo "$value" || echo 0
}

# make_song FILE SECONDS [FREQUENCY] : a tone of about SECONDS seconds, wav, mp3, flac or ogg by FILE's
# extension.
make_song() {
    local file=$1 seconds=$2 frequency=${3:-440} encoder
    case $file in
        *.wav) encoder="wavenc" ;;
        *.mp3) encoder="lamemp3enc ! xingmux" ;;
        *.flac) encoder="flacenc" ;;
        *.ogg) encoder="vorbisenc ! oggmux" ;;
        *) echo "no song type for $file" >&2; return 1 ;;
    esac
    mkdir -p "$(dirname "$file")"
    # shellcheck disable=SC2086  # the encoder is a pipeline of its own words
    gst-launch-1.0 -q audiotestsrc num-buffers=$((seconds * 44100 / 1024)) freq="$frequency" \
        ! audio/x-raw,rate=44100,channels=1 ! audioconvert ! $encoder ! filesink location="$file"
}

# make_corrupt_song FILE : random bytes under an audio file's name, which no player can open.
make_corrupt_song() {
    mkdir -p "$(dirname "$1")"
    head -c 20000 /dev/urandom > "$1"
}

# rss_kb PID : the resident memory of a process in kB.
rss_kb() { awk '/^VmRSS/ {print $2}' "/proc/$1/status" 2>/dev/null || echo 0; }

# end_program PID : ends a running copy as a logout does (SIGTERM) and waits for it. A copy still there
# after 5 s is killed: a stop signal that comes while the start delay window is open can go unheeded.
end_program() {
    kill -TERM "$1" 2> /dev/null || return 0
    for _ in $(seq 1 50); do
        kill -0 "$1" 2> /dev/null || break
        sleep 0.1
    done
    kill -KILL "$1" 2> /dev/null || true
    wait "$1" 2> /dev/null || true
}

# clean_up_at_exit : the copies whose processes a bench adds to the array pids are ended, and its work
# folder $work is removed, when the bench exits or is stopped.
clean_up_at_exit() {
    pids=()
    trap bench_cleanup EXIT
    trap 'exit 130' INT TERM
}
# shellcheck disable=SC2154  # $work is the calling bench's own folder
bench_cleanup() {
    local pid
    for pid in "${pids[@]}"; do end_program "$pid"; done
    rm -rf "$work"
}
