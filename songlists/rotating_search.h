#pragma once
// Finds the record of a song list that has a given path, as a search does that starts where the last one
// matched and goes round the list once: the first record with the path at or after that place, else the
// first one before it. Lists built by the same scan are in the same order, so the match is nearly always
// one of the next few records, and those are tried first. Past them a table of the paths, made at the
// first need, gives the walk's answer without the walk, so that a song the other list lacks costs one
// look-up rather than a pass over a hundred thousand records.
#include <cstdint>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "korvint/text_list.h"

namespace songlists {

class RotatingSearch {
public:
    // Where the next search starts: on the last match (the list build), or on the record after it (the
    // synchronization), so that lists in the same order cost one comparison a record rather than two.
    enum class Resume { at_match, after_match };
    // Whether letter case counts in the paths (the list build) or not (the synchronization, which takes
    // two paths for the same song when they are equal after lower_cp1251).
    enum class Letters { exact, any_case };

    // Keeps views of the records: the list must stay unchanged while the search is used.
    explicit RotatingSearch(const korvint::TextList& records, Resume resume = Resume::at_match,
                            Letters letters = Letters::exact);
    RotatingSearch(std::vector<std::string_view> records, Resume resume, Letters letters);

    // The index of the matching record, -1 when there is none; the search's place moves to the match.
    int find(std::string_view path);
    // The record takes no further part, as if it had been deleted from the list.
    void drop(int index);
    bool dropped(int index) const { return dropped_[static_cast<size_t>(index)]; }
    // The paths compared so far, a look-up in the table counting as one.
    std::int64_t comparisons() const { return comparisons_; }

private:
    bool same_path(std::string_view record_path, std::string_view path) const;
    // The walk's answer from the table, -1 when no record that is left has the path.
    int look_up(std::string_view path);
    void make_table();
    // The match, with the search's place moved to it or past it.
    int matched(int index);

    std::vector<std::string_view> records_;
    Resume resume_;
    Letters letters_;
    std::vector<bool> dropped_;
    int place_ = 0;
    std::int64_t comparisons_ = 0;
    std::vector<std::string> lowered_paths_;  // the table's keys when letter case does not count
    std::unordered_map<std::string_view, int> first_with_path_;
    std::vector<int> next_with_same_path_;  // -1 after the last
};

}  // namespace songlists
