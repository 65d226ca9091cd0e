#include "songlists/song_record.h"

#include <array>
#include <charconv>

#include "korvint/conversions.h"
#include "platform/cp1251.h"

namespace songlists {
namespace {

// The size before the first "|" of the numbers part.
std::int64_t size_in(std::string_view numbers) {
    return numbers.empty() ? 0 : korvint::safe_int(numbers.substr(0, numbers.find('|')));
}

// The duration between the first and the second "|" of the numbers part.
std::int64_t duration_in(std::string_view numbers) {
    const size_t bar = numbers.find('|');
    if (bar == std::string_view::npos) return 0;
    const size_t next_bar = numbers.find('|', bar + 1);
    return korvint::safe_int(numbers.substr(bar + 1, next_bar == std::string_view::npos ? next_bar : next_bar - bar - 1));
}

// A drive letter, or "?" for the drive the song is found on.
bool is_drive(char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '?'; }

std::string flag_of(std::string_view flags, int n) {
    if (n < 1 || static_cast<size_t>(n) > flags.size() || flags[static_cast<size_t>(n) - 1] == '\0') return "+";
    return std::string(1, flags[static_cast<size_t>(n) - 1]);
}

}  // namespace

SongParts song_parts(std::string_view record) {
    constexpr size_t none = std::string_view::npos;
    // The flags stand before the drive letter of the first ":\"; without one, the whole line is flags.
    const size_t drive = record.find(":\\");
    const std::string_view flags = drive != none && drive >= 1 ? record.substr(0, drive - 1) : record;
    // The path begins at that drive letter and ends at the first ":>" after its first two characters; the
    // numbers follow the line's first ":>" when that stands past the line's first two characters.
    const size_t path_start = drive != none && drive >= 2 ? drive - 1 : 0;
    const size_t separator = record.find(":>");
    const size_t path_end = separator == none || separator >= path_start ? separator : record.find(":>", path_start);
    return {flags,
            path_end != none && path_end >= path_start + 2 ? record.substr(path_start, path_end - path_start)
                                                           : record.substr(path_start),
            separator == none || separator < 2 ? std::string_view() : record.substr(separator + 2)};
}

std::string song_flag(const SongParts& parts, int n) { return flag_of(parts.flags, n); }
std::int64_t song_size(const SongParts& parts) { return size_in(parts.numbers); }
std::int64_t song_duration(const SongParts& parts) { return duration_in(parts.numbers); }

std::string song_flag(const std::string& record, int n) { return song_flag(song_parts(record), n); }

std::string_view song_path_view(std::string_view record) { return song_parts(record).path; }

std::string song_path(const std::string& record) { return std::string(song_path_view(record)); }

std::int64_t song_size(const std::string& record) { return song_size(song_parts(record)); }

std::int64_t song_duration(const std::string& record) { return song_duration(song_parts(record)); }

SongFields split_song(const std::string& record) {
    const SongParts parts = song_parts(record);
    return {flag_of(parts.flags, 1), flag_of(parts.flags, 2), flag_of(parts.flags, 3),
            std::string(parts.path), size_in(parts.numbers),  duration_in(parts.numbers)};
}

// Built in one piece: a list build writes a hundred thousand of them.
std::string format_song(const SongFields& fields) {
    const std::string size = std::to_string(fields.size);
    const std::string duration = std::to_string(fields.duration);
    std::string record;
    record.reserve(fields.flag1.size() + fields.flag2.size() + fields.flag3.size() + fields.path.size() + size.size() +
                   duration.size() + 3);
    record.append(fields.flag1).append(fields.flag2).append(fields.flag3).append(fields.path);
    return record.append(":>").append(size).append("|").append(duration);
}

void rewrite_song(std::string& record, const SongChange& change) { rewrite_song(record, song_parts(record), change); }

void rewrite_song(std::string& record, const SongParts& parts, const SongChange& change) {
    if (!is_song_record(record, parts)) return;
    const std::string flags = change.flag1.value_or(flag_of(parts.flags, 1)) + change.flag2.value_or(flag_of(parts.flags, 2)) +
                              change.flag3.value_or(flag_of(parts.flags, 3));
    const std::int64_t size = change.size ? *change.size : size_in(parts.numbers);
    const std::int64_t duration = change.duration ? *change.duration : duration_in(parts.numbers);
    const size_t path_start = static_cast<size_t>(parts.path.data() - record.data());
    const size_t path_end = path_start + parts.path.size();
    std::array<char, 44> tail{':', '>'};  // ":>", two 64-bit numbers of at most 20 characters and "|"
    char* end = std::to_chars(tail.data() + 2, tail.data() + 22, size).ptr;
    *end++ = '|';
    end = std::to_chars(end, tail.data() + tail.size(), duration).ptr;
    record.replace(path_end, std::string::npos, tail.data(), static_cast<size_t>(end - tail.data()));
    record.replace(0, path_start, flags);
}

void set_song_flag(std::string& record, int n, const std::string& flag) {
    SongChange change;
    if (n == 1) change.flag1 = flag;
    if (n == 2) change.flag2 = flag;
    if (n == 3) change.flag3 = flag;
    rewrite_song(record, change);
}

void set_song_duration(std::string& record, std::int64_t duration) { rewrite_song(record, {.duration = duration}); }

bool is_song_record(std::string_view line, const SongParts& parts) {
    // Only a drive in front of the path tells the flags from it. Without one the line's first characters
    // read as flags and as the path's start at once, and each rewrite would put them in front once more.
    const std::string_view path = parts.path;
    return line.size() <= longest_song_record && path.size() >= 3 && is_drive(path[0]) && path.substr(1, 2) == ":\\";
}

bool is_song_record(const std::string& line) { return is_song_record(line, song_parts(line)); }

std::string song_key(const std::string& record_or_path) {
    return is_song_record(record_or_path) ? platform::lower_cp1251(song_path(record_or_path)) : std::string();
}

int find_song(const korvint::TextList& list, const std::string& record_or_path) {
    const std::string wanted = song_key(record_or_path);
    if (wanted.empty()) return -1;
    for (size_t i = 0; i < list.size(); ++i) {
        if (song_key(list[i]) == wanted) return static_cast<int>(i);
    }
    return -1;
}

}  // namespace songlists
