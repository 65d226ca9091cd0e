#include "songlists/song_search.h"

#include "korvint/paths.h"
#include "korvint/wildcard.h"
#include "songlists/name_order.h"
#include "songlists/progress_pace.h"
#include "songlists/song_record.h"

namespace songlists {
namespace {

// The names and their records moved into name order together, so that they stay parallel.
FoundSongs in_name_order(FoundSongs found) {
    FoundSongs ordered;
    ordered.names.reserve(found.names.size());
    ordered.records.reserve(found.records.size());
    for (size_t i : name_order(found.names)) {
        ordered.names.push_back(std::move(found.names[i]));
        ordered.records.push_back(std::move(found.records[i]));
    }
    return ordered;
}

}  // namespace

bool passes_filter(const std::string& record, const SongFilter& filter) {
    if (filter.forbidden && song_flag(record, 1) == "+") return false;
    if (filter.missing && song_flag(record, 2) == "+") return false;
    const char rating = filter.rating_text.empty() ? '\0' : filter.rating_text[0];
    if (rating == '+' || (rating >= '1' && rating <= '9')) return song_flag(record, 3) == std::string(1, rating);
    return true;
}

std::optional<FoundSongs> search_songs(const korvint::TextList& list, const std::string& text,
                                       const SongFilter& filter, const std::function<bool(int, int)>& progress,
                                       std::chrono::milliseconds progress_interval) {
    FoundSongs found;
    const korvint::WildcardPattern pattern(text);
    ProgressPace pace(progress_interval);
    // The list is asked for its size at every record: the window's event loop runs in progress() and may
    // have changed it.
    for (size_t i = 0; i < list.size(); ++i) {
        // A damaged line names no song: it would show as a blank name that plays nothing.
        const std::string_view name = korvint::file_name_view(song_path_view(list[i]));
        if (is_song_record(list[i]) && pattern.matches(name) && passes_filter(list[i], filter)) {
            found.names.emplace_back(name);
            found.records.push_back(list[i]);
        }
        if (progress && pace.due()) {
            if (!progress(static_cast<int>(i), static_cast<int>(list.size()))) return std::nullopt;
            pace.restart();
        }
    }
    return in_name_order(std::move(found));
}

}  // namespace songlists
