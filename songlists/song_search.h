#pragma once
// The search of the song-list window: the songs of the shown list whose file names match a text, kept by
// their flags.
#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "korvint/text_list.h"

namespace songlists {

// CheckBox4 "запрещенные", CheckBox5 "отсутствующие" and Edit4, the rating.
struct SongFilter {
    bool forbidden = false;
    bool missing = false;
    std::string rating_text;
};

// Forbidden and missing keep only songs that are so. The rating field's first character alone counts:
// "+" keeps unrated songs, a digit 1 to 9 songs of that rating ("12" rating 1); any other ("0", "-", an
// empty field) keeps every rating.
bool passes_filter(const std::string& record, const SongFilter& filter);

// Parallel: names[i] is the file name (with extension) of records[i].
struct FoundSongs {
    std::vector<std::string> names;
    korvint::TextList records;
};

// The records whose file names match the text with the wildcard match ("*" in front and behind unless the
// text has a wildcard there, so a plain text finds every name that holds it, in any letter case; an empty
// text finds all) and that pass the filter, in the name order of their file names (name_order.h). progress(index, count) is called at most
// once per `progress_interval`, and the window lets its event loop run in it; when it returns false the
// search is given up and gives nothing.
std::optional<FoundSongs> search_songs(const korvint::TextList& list, const std::string& text,
                                       const SongFilter& filter, const std::function<bool(int, int)>& progress,
                                       std::chrono::milliseconds progress_interval = std::chrono::milliseconds(250));

}  // namespace songlists
