# shellcheck shell=bash
# The song tree that the list benches play: four generated songs of 1.0, 1.2, 1.5 and 1.8 s for each song
# type asked for, hard-linked under 100,000 distinct paths (100 folders of 1,000), so that every record of a
# list of up to 100,000 is a playable file of its own. Sourced by bench/scale_bench.sh and
# bench/memory_bench.sh after $work is made.

# make_song_tree TYPE... : the templates in $work and the tree in $work/music; a record's song is its number
# within the folder modulo the number of templates (four of each TYPE, wav or mp3, in the order given). Sets
# song_types, sizes, stamps (modification times in ns) and durations (ms) for write_song_list and
# write_loudness_file.
# shellcheck disable=SC2154  # $work is the calling bench's own folder
make_song_tree() {
    local buffers=(43 52 65 78) t k n encoder file  # buffers of 1024 samples at 44.1 kHz
    song_types=("$@") sizes=() stamps=() durations=()
    for t in "${!song_types[@]}"; do
        case ${song_types[t]} in
            wav) encoder="wavenc" ;;
            mp3) encoder="lamemp3enc ! xingmux" ;;
        esac
        for k in 0 1 2 3; do
            file="$work/template$((4 * t + k)).${song_types[t]}"
            # shellcheck disable=SC2086  # the encoder is a pipeline of its own words
            gst-launch-1.0 -q audiotestsrc num-buffers="${buffers[k]}" freq=$((300 + 100 * k)) \
                ! audio/x-raw,rate=44100,channels=1 ! audioconvert ! $encoder ! filesink location="$file"
            sizes+=("$(stat -c %s "$file")")
            stamps+=("$(stat -c %.9Y "$file" | tr -d .)")
            durations+=($((buffers[k] * 1024 * 1000 / 44100)))
        done
    done
    mkdir -p "$work/music/d000"
    for n in $(seq 0 999); do
        t=$(song_type_of "$n")
        ln "$work/template$((n % ${#sizes[@]})).$t" "$(printf '%s/music/d000/song%03d.%s' "$work" "$n" "$t")"
    done
    for n in $(seq 1 99); do cp -al "$work/music/d000" "$(printf '%s/music/d%03d' "$work" "$n")"; done
}

song_type_of() { echo "${song_types[$((($1 % ${#sizes[@]}) / 4))]}"; }

# write_song_list FILE RECORDS : full records "+++?:\Music\dFFF\songNNN.EXT:>size|duration", CR LF.
write_song_list() {
    awk -v count="$2" -v sizes="${sizes[*]}" -v durations="${durations[*]}" -v types="${song_types[*]}" 'BEGIN {
        templates = split(sizes, size, " "); split(durations, duration, " "); split(types, type, " ")
        for (i = 0; i < count; i++) {
            k = i % 1000 % templates
            printf "+++?:\\Music\\d%03d\\song%03d.%s:>%d|%d\r\n", int(i / 1000), i % 1000, type[int(k / 4) + 1], size[k + 1], duration[k + 1]
        }
    }' > "$1"
}

# write_loudness_file FILE RECORDS : the measured loudness of the songs of write_song_list's list, as the
# program keeps it once every song is measured, CR LF.
write_loudness_file() {
    awk -v count="$2" -v sizes="${sizes[*]}" -v stamps="${stamps[*]}" -v types="${song_types[*]}" 'BEGIN {
        templates = split(sizes, size, " "); split(stamps, stamp, " "); split(types, type, " ")
        for (i = 0; i < count; i++) {
            k = i % 1000 % templates
            printf "?:\\Music\\d%03d\\song%03d.%s:>%d|%s|-%d.%02d|-1.50\r\n", int(i / 1000), i % 1000, type[int(k / 4) + 1], size[k + 1], stamp[k + 1], 14 + k, i % 100
        }
    }' > "$1"
}
