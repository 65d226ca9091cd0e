#pragma once
// "Громкость мелодий.txt" in the program folder: the measured loudness of the current list's songs, one
// line a song, in the list's order:
//   Z:\Music\song.mp3:>4356789|1734500000123456789|-14.32|-0.87
// the stored path, ":>", the file's size in bytes, its modification time in nanoseconds since 1970, the
// integrated loudness in LUFS and the true peak in dBTP. A song is measured again when its file's size or
// time changes. A line that does not read so is ignored, and the next save leaves it out.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "engine/loudness_table.h"
#include "korvint/text_list.h"
#include "platform/loudness_meter.h"

namespace engine {

struct MeasuredSong {
    std::string path;  // the stored path, as the list holds it
    FileStamp stamp;
    platform::Loudness loudness;
};

std::optional<MeasuredSong> parse_measured_song(std::string_view line);
std::string measured_song_line(const MeasuredSong& song);

// The file's name in the program folder.
std::string loudness_file_path();

// The measured songs the file holds; an absent or unreadable file holds none.
LoudnessTable load_loudness_table(const std::string& path);
// The lines of the songs of the list (song records or paths) that the table holds, in the list's order,
// each under the path the list gives it.
korvint::TextList loudness_lines(const LoudnessTable& table, const korvint::TextList& list);
// Leaves in the table only the songs of the list; true when one was dropped.
bool keep_songs_of(LoudnessTable& table, const korvint::TextList& list);

}  // namespace engine
