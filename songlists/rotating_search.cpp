#include "songlists/rotating_search.h"

#include "songlists/song_record.h"

namespace songlists {
namespace {

// How many records from the place the walk itself tries before the table answers.
constexpr int walked_first = 4;

}  // namespace

RotatingSearch::RotatingSearch(const korvint::TextList& records)
    : records_(records), dropped_(records.size(), false) {}

int RotatingSearch::find(std::string_view path) {
    const int count = static_cast<int>(records_.size());
    for (int step = 0; step < walked_first && step < count; ++step) {
        const int i = (place_ + step) % count;
        if (!dropped(i) && song_path_view(records_[static_cast<size_t>(i)]) == path) return place_ = i;
    }
    return look_up(path);
}

int RotatingSearch::look_up(std::string_view path) {
    if (next_with_same_path_.empty()) make_table();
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

void RotatingSearch::make_table() {
    next_with_same_path_.assign(records_.size(), -1);
    first_with_path_.reserve(records_.size());
    std::vector<int> last_with_path(records_.size(), -1);
    for (int i = 0; i < static_cast<int>(records_.size()); ++i) {
        const auto [entry, added] = first_with_path_.try_emplace(song_path_view(records_[static_cast<size_t>(i)]), i);
        const int first = entry->second;
        if (!added) {
            const int last = last_with_path[static_cast<size_t>(first)];
            next_with_same_path_[static_cast<size_t>(last < 0 ? first : last)] = i;
        }
        last_with_path[static_cast<size_t>(first)] = i;
    }
}

void RotatingSearch::drop(int index) { dropped_[static_cast<size_t>(index)] = true; }

}  // namespace songlists
