#include "songlists/song_record.h"

#include <optional>

#include "korvint/conversions.h"
#include "platform/cp1251.h"

namespace songlists {
namespace {

// The numbers part after ":>", or nothing when the record has no ":>" past its first two characters.
std::optional<std::string> numbers_part(const std::string& record) {
    const size_t separator = record.find(":>");
    if (separator == std::string::npos || separator < 2) return std::nullopt;
    return record.substr(separator + 2);
}

std::string flag_prefix(const std::string& record) {
    const size_t drive = record.find(":\\");
    return drive != std::string::npos && drive >= 1 ? record.substr(0, drive - 1) : record;
}

}  // namespace

std::string song_flag(const std::string& record, int n) {
    const std::string prefix = flag_prefix(record);
    if (n < 1 || static_cast<size_t>(n) > prefix.size() || prefix[static_cast<size_t>(n) - 1] == '\0') return "+";
    return std::string(1, prefix[static_cast<size_t>(n) - 1]);
}

std::string_view song_path_view(std::string_view record) {
    const size_t drive = record.find(":\\");
    const std::string_view path = drive != std::string_view::npos && drive >= 2 ? record.substr(drive - 1) : record;
    const size_t separator = path.find(":>");
    return separator != std::string_view::npos && separator >= 2 ? path.substr(0, separator) : path;
}

std::string song_path(const std::string& record) { return std::string(song_path_view(record)); }

std::int64_t song_size(const std::string& record) {
    const auto numbers = numbers_part(record);
    return numbers ? korvint::safe_int(numbers->substr(0, numbers->find('|'))) : 0;
}

std::int64_t song_duration(const std::string& record) {
    const auto numbers = numbers_part(record);
    const size_t bar = numbers ? numbers->find('|') : std::string::npos;
    if (bar == std::string::npos) return 0;
    const size_t next_bar = numbers->find('|', bar + 1);
    return korvint::safe_int(numbers->substr(bar + 1, next_bar == std::string::npos ? next_bar : next_bar - bar - 1));
}

SongFields split_song(const std::string& record) {
    return {song_flag(record, 1), song_flag(record, 2), song_flag(record, 3),
            song_path(record),    song_size(record),    song_duration(record)};
}

std::string format_song(const SongFields& fields) {
    return fields.flag1 + fields.flag2 + fields.flag3 + fields.path + ":>" + std::to_string(fields.size) + "|" +
           std::to_string(fields.duration);
}

void set_song_flag(std::string& record, int n, const std::string& flag) {
    SongFields fields = split_song(record);
    if (n == 1) fields.flag1 = flag;
    if (n == 2) fields.flag2 = flag;
    if (n == 3) fields.flag3 = flag;
    record = format_song(fields);
}

void set_song_duration(std::string& record, std::int64_t duration) {
    SongFields fields = split_song(record);
    fields.duration = duration;
    record = format_song(fields);
}

bool is_song_record(const std::string& line) {
    // A line without a drive part keeps its flags in what song_path gives; flags alone are no path.
    return line.size() <= longest_song_record &&
           song_path_view(line).find_first_not_of("+-0123456789 ") != std::string_view::npos;
}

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
