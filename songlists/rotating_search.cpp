#include "songlists/rotating_search.h"

#include "songlists/song_record.h"

namespace songlists {

RotatingSearch::RotatingSearch(const korvint::TextList& records)
    : next_with_same_path_(records.size(), -1), dropped_(records.size(), false) {
    first_with_path_.reserve(records.size());
    std::vector<int> last_with_path(records.size(), -1);
    for (int i = 0; i < static_cast<int>(records.size()); ++i) {
        const auto [entry, added] = first_with_path_.try_emplace(song_path_view(records[static_cast<size_t>(i)]), i);
        const int first = entry->second;
        if (!added) {
            const int last = last_with_path[static_cast<size_t>(first)];
            next_with_same_path_[static_cast<size_t>(last < 0 ? first : last)] = i;
        }
        last_with_path[static_cast<size_t>(first)] = i;
    }
}

int RotatingSearch::find(std::string_view path) {
    const auto entry = first_with_path_.find(path);
    if (entry == first_with_path_.end()) return -1;
    int before_place = -1;
    for (int i = entry->second; i >= 0; i = next_with_same_path_[static_cast<size_t>(i)]) {
        if (dropped(i)) continue;
        if (i >= place_) return place_ = i;
        if (before_place < 0) before_place = i;
    }
    if (before_place >= 0) place_ = before_place;
    return before_place;
}

void RotatingSearch::drop(int index) { dropped_[static_cast<size_t>(index)] = true; }

}  // namespace songlists
