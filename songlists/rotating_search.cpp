/*
 * Answers each search in two stages that must agree on the same match: a short walk from place_,
 * then a table that chains the records with equal paths in ascending order. Both skip dropped
 * records, and both finish through matched, which sets where the next search starts. The table is
 * built once, on the first search that the walk cannot answer, and dropping a record later needs
 * no change to it.
 */
#include "songlists/rotating_search.h"

#include <algorithm>
#include <utility>

#include "platform/cp1251.h"
#include "songlists/song_record.h"

namespace songlists {
namespace {

// How many records from the place the walk itself tries before the table answers.
constexpr int walked_first = 4;

}  // namespace

RotatingSearch::RotatingSearch(const korvint::TextList& records, Resume resume, Letters letters)
    : RotatingSearch(std::vector<std::string_view>(records.begin(), records.end()), resume, letters) {}

// dropped_ takes its size from records_, which is filled first because it is declared first.
RotatingSearch::RotatingSearch(std::vector<std::string_view> records, Resume resume, Letters letters)
    : records_(std::move(records)), resume_(resume), letters_(letters), dropped_(records_.size(), false) {}

int RotatingSearch::find(std::string_view path) {
    const int count = static_cast<int>(records_.size());
    // With 10 records and place 8 this tries 8, 9, 0 and 1. Dropped records use up a step too. An
    // empty list skips the loop, and with it the division by zero.
    for (int step = 0; step < walked_first && step < count; ++step) {
        const int i = (place_ + step) % count;
        if (dropped(i)) continue;
        ++comparisons_;
        if (same_path(song_path_view(records_[static_cast<size_t>(i)]), path)) return matched(i);
    }
    return look_up(path);
}

// Without a lower-cased copy of either, and the paths of one song are nearly always written alike.
bool RotatingSearch::same_path(std::string_view record_path, std::string_view path) const {
    // Equal bytes give true here in either mode; unequal ones get here only when case counts, and
    // give false.
    if (record_path == path || letters_ == Letters::exact) return record_path == path;
    return std::equal(record_path.begin(), record_path.end(), path.begin(), path.end(),
                      [](char a, char b) { return platform::lower_cp1251(a) == platform::lower_cp1251(b); });
}

int RotatingSearch::matched(int index) {
    place_ = resume_ == Resume::after_match ? (index + 1) % static_cast<int>(records_.size()) : index;
    return index;
}

int RotatingSearch::look_up(std::string_view path) {
    // An empty vector means that the table has not been made yet.
    if (next_with_same_path_.empty()) make_table();
    ++comparisons_;
    const auto entry = letters_ == Letters::exact ? first_with_path_.find(path)
                                                  : first_with_path_.find(platform::lower_cp1251(path));
    if (entry == first_with_path_.end()) return -1;
    int before_place = -1;
    // For a path at 2, 7 and 9, place 8 gives 9, while place 10 gives 2, the first one left before
    // the place.
    for (int i = entry->second; i >= 0; i = next_with_same_path_[static_cast<size_t>(i)]) {
        if (dropped(i)) continue;
        if (i >= place_) return matched(i);
        if (before_place < 0) before_place = i;
    }
    return before_place >= 0 ? matched(before_place) : -1;
}

void RotatingSearch::make_table() {
    if (letters_ == Letters::any_case) {
        lowered_paths_.reserve(records_.size());
        // The map's keys are views of these strings, so all are made before the first key and must
        // not change afterwards.
        for (const std::string_view record : records_) lowered_paths_.push_back(platform::lower_cp1251(song_path_view(record)));
    }
    next_with_same_path_.assign(records_.size(), -1);
    first_with_path_.reserve(records_.size());
    std::vector<int> last_with_path(records_.size(), -1);
    for (int i = 0; i < static_cast<int>(records_.size()); ++i) {
        const std::string_view key = letters_ == Letters::exact ? song_path_view(records_[static_cast<size_t>(i)])
                                                                : std::string_view(lowered_paths_[static_cast<size_t>(i)]);
        const auto [entry, added] = first_with_path_.try_emplace(key, i);
        const int first = entry->second;
        // For records 2, 7 and 9 with one path, the map holds 2, and the links run from 2 to 7 and
        // from 7 to 9. last_with_path, kept at the first record's index, gives the end of the
        // chain without walking it.
        if (!added) {
            const int last = last_with_path[static_cast<size_t>(first)];
            next_with_same_path_[static_cast<size_t>(last < 0 ? first : last)] = i;
        }
        last_with_path[static_cast<size_t>(first)] = i;
    }
}

// The record is only marked, so the other indexes stay valid. The index is not checked and must be
// one of the list's.
void RotatingSearch::drop(int index) { dropped_[static_cast<size_t>(index)] = true; }

}  // namespace songlists
