#include "songlists/song_record.h"

#include "korvint/conversions.h"
#include "platform/cp1251.h"

namespace songlists {
namespace {

// The numbers part after ":>", empty when the record has no ":>" past its first two characters.
std::string_view numbers_part(std::string_view record) {
    const size_t separator = record.find(":>");
    return separator == std::string_view::npos || separator < 2 ? std::string_view() : record.substr(separator + 2);
}

// The size before the first "|" of the numbers part.
std::int64_t size_in(std::string_view numbers) {
    return numbers.empty() ? 0 : korvint::safe_int(std::string(numbers.substr(0, numbers.find('|'))));
}

// The duration between the first and the second "|" of the numbers part.
std::int64_t duration_in(std::string_view numbers) {
    const size_t bar = numbers.find('|');
    if (bar == std::string_view::npos) return 0;
    const size_t next_bar = numbers.find('|', bar + 1);
    return korvint::safe_int(
        std::string(numbers.substr(bar + 1, next_bar == std::string_view::npos ? next_bar : next_bar - bar - 1)));
}

std::string_view flag_prefix(std::string_view record) {
    const size_t drive = record.find(":\\");
    return drive != std::string_view::npos && drive >= 1 ? record.substr(0, drive - 1) : record;
}

std::string flag_of(std::string_view prefix, int n) {
    if (n < 1 || static_cast<size_t>(n) > prefix.size() || prefix[static_cast<size_t>(n) - 1] == '\0') return "+";
    return std::string(1, prefix[static_cast<size_t>(n) - 1]);
}

}  // namespace

std::string song_flag(const std::string& record, int n) { return flag_of(flag_prefix(record), n); }

std::string_view song_path_view(std::string_view record) {
    const size_t drive = record.find(":\\");
    const std::string_view path = drive != std::string_view::npos && drive >= 2 ? record.substr(drive - 1) : record;
    const size_t separator = path.find(":>");
    return separator != std::string_view::npos && separator >= 2 ? path.substr(0, separator) : path;
}

std::string song_path(const std::string& record) { return std::string(song_path_view(record)); }

std::int64_t song_size(const std::string& record) { return size_in(numbers_part(record)); }

std::int64_t song_duration(const std::string& record) { return duration_in(numbers_part(record)); }

SongFields split_song(const std::string& record) {
    const std::string_view prefix = flag_prefix(record);
    const std::string_view numbers = numbers_part(record);
    return {flag_of(prefix, 1), flag_of(prefix, 2), flag_of(prefix, 3),
            song_path(record),  size_in(numbers),   duration_in(numbers)};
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
