#include "engine/loudness_file.h"

#include <charconv>
#include <cmath>
#include <unordered_set>
#include <vector>

#include "korvint/paths.h"
#include "korvint/text_store.h"
#include "songlists/song_record.h"

namespace engine {
namespace {

constexpr std::string_view path_end = ":>";

template <typename Number>
bool read_number(std::string_view text, Number& value) {
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    return error == std::errc() && end == text.data() + text.size();
}

// The next field up to "|" (or the end); false when the line holds none.
bool next_field(std::string_view& rest, std::string_view& field) {
    if (rest.empty()) return false;
    const size_t bar = rest.find('|');
    field = rest.substr(0, bar);
    rest = bar == std::string_view::npos ? std::string_view() : rest.substr(bar + 1);
    return true;
}

// Any level a measure gives, a float's full range included, lies well within it.
bool plausible(double decibels) { return std::abs(decibels) <= 1000; }

// Hundredths of a dB, with a point whatever the locale says.
std::string decibel_text(double value) {
    char text[32];
    return std::string(text, std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 2).ptr);
}

// A peak read back a little lower than measured would let the gain take the song over the ceiling. The
// millionth keeps a peak that is a whole hundredth in binary's nearest number from going up by one.
double peak_rounded_up(double decibels) { return std::ceil(decibels * 100 - 1e-6) / 100; }

}  // namespace

std::optional<MeasuredSong> parse_measured_song(std::string_view line) {
    const size_t end = line.rfind(path_end);
    if (end == std::string_view::npos || end == 0) return std::nullopt;
    MeasuredSong song{std::string(line.substr(0, end)), {}, {}};
    std::string_view rest = line.substr(end + path_end.size());
    std::string_view size, modified, integrated, peak;
    if (!next_field(rest, size) || !next_field(rest, modified) || !next_field(rest, integrated) ||
        !next_field(rest, peak) || !rest.empty()) {
        return std::nullopt;
    }
    if (!read_number(size, song.stamp.size) || !read_number(modified, song.stamp.modified) ||
        !read_number(integrated, song.loudness.integrated) || !read_number(peak, song.loudness.true_peak) ||
        !plausible(song.loudness.integrated) || !plausible(song.loudness.true_peak)) {
        return std::nullopt;
    }
    return song;
}

std::string measured_song_line(const MeasuredSong& song) {
    return song.path + std::string(path_end) + std::to_string(song.stamp.size) + "|" +
           std::to_string(song.stamp.modified) + "|" + decibel_text(song.loudness.integrated) + "|" +
           decibel_text(peak_rounded_up(song.loudness.true_peak));
}

std::string loudness_file_path() { return korvint::in_exe_folder(platform::cp1251("Громкость мелодий.txt")); }

LoudnessTable load_loudness_table(const std::string& path) {
    std::vector<LoudnessTable::Entry> entries;
    const std::string text = korvint::load_list_text(path);
    for (const std::string_view line : korvint::split_line_views(text)) {
        if (auto song = parse_measured_song(line)) {
            entries.push_back({LoudnessTable::key_of(song->path), {song->stamp, song->loudness}});
        }
    }
    return LoudnessTable(std::move(entries));
}

korvint::TextList loudness_lines(const LoudnessTable& table, const korvint::TextList& list) {
    korvint::TextList lines;
    std::unordered_set<LoudnessTable::Key> written;
    for (const std::string& record : list) {
        std::string path = songlists::song_path(record);
        const LoudnessTable::Key key = LoudnessTable::key_of(path);
        const KnownLoudness* known = table.find(key);
        if (known && written.insert(key).second) {
            lines.push_back(measured_song_line({std::move(path), known->stamp, known->loudness}));
        }
    }
    return lines;
}

bool keep_songs_of(LoudnessTable& table, const korvint::TextList& list) {
    std::vector<LoudnessTable::Key> listed;
    listed.reserve(list.size());
    for (const std::string& record : list) listed.push_back(LoudnessTable::key_of(songlists::song_path(record)));
    return table.keep_only(std::move(listed));
}

}  // namespace engine
