#pragma once
// Song records, the lines of a song list: three flags, the path, ":>", the size, "|", the duration in ms.
//   +-3?:\Music\Rock\song.mp3:>4356789|215000
// Flag 1 "+" may be played, flag 2 "+" was found on disk, flag 3 "+" not rated or "1" to "6". Short forms
// (path ":>" size, or a bare path) read as flags "+", size 0 and duration 0 where a part is absent.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "korvint/text_list.h"

namespace songlists {

struct SongFields {
    std::string flag1;
    std::string flag2;
    std::string flag3;
    std::string path;
    std::int64_t size = 0;
    std::int64_t duration = 0;
};

// The parts of a record as views into it: the flag characters before the drive letter, the path, and the
// numbers after ":>" (size "|" duration). Found in one pass, for code that reads several fields of one
// record on a hot path; the field readers below take a record or its parts.
struct SongParts {
    std::string_view flags;
    std::string_view path;
    std::string_view numbers;
};
SongParts song_parts(std::string_view record);
std::string song_flag(const SongParts& parts, int n);
std::int64_t song_size(const SongParts& parts);
std::int64_t song_duration(const SongParts& parts);

// The n-th flag (1 to 3); "+" when the record has fewer flags.
std::string song_flag(const std::string& record, int n);
// The path from the drive letter up to ":>"; a bare path is returned as it is.
std::string song_path(const std::string& record);
std::string_view song_path_view(std::string_view record);
std::int64_t song_size(const std::string& record);
std::int64_t song_duration(const std::string& record);
SongFields split_song(const std::string& record);

// The full written form of a record.
std::string format_song(const SongFields& fields);

// What a rewrite puts into a record; a field left empty keeps the record's own.
struct SongChange {
    std::optional<std::string> flag1 = {};
    std::optional<std::string> flag2 = {};
    std::optional<std::string> flag3 = {};
    std::optional<std::int64_t> size = {};
    std::optional<std::int64_t> duration = {};
};

// Rewrites the record in full form, its own path kept, with the change. In place and reading only the
// fields that stay: a run over a whole list allocates nothing for a record that keeps its length. A line
// that is no song record (is_song_record) is left as it is.
void rewrite_song(std::string& record, const SongChange& change);
// The same for a record whose parts (song_parts) are known.
void rewrite_song(std::string& record, const SongParts& parts, const SongChange& change);

// Rewrites the record in full form with flag n replaced by the text; another n only rewrites it.
void set_song_flag(std::string& record, int n, const std::string& flag);
void set_song_duration(std::string& record, std::int64_t duration);

// A line longer than this is no song record: no path is that long, and such a line would cost a window
// gigabytes to show.
constexpr std::size_t longest_song_record = 32768;

// True for a song record: its path begins with a drive letter or "?" and ":\", short forms included. False
// for any other line (blank, flags alone, a path without a drive, junk) and for one longer than
// longest_song_record: such a line names no song, and every writer of a list leaves it as it is.
bool is_song_record(const std::string& line);
// The same for a line whose parts are known.
bool is_song_record(std::string_view line, const SongParts& parts);

// What makes two records the same song: the lower-cased path; empty for a line that is no song record.
std::string song_key(const std::string& record_or_path);

// Index of the first record with the same path as the given record or path, letter case ignored; -1.
// Lines that are no song record are never found, and nothing is found by one.
int find_song(const korvint::TextList& list, const std::string& record_or_path);

}  // namespace songlists
