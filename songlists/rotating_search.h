#pragma once
// Finds the record of a song list that has exactly a given path (letter case counts), as a search does
// that starts where the last one matched and goes round the list once: the first record with the path at
// or after that place, else the first one before it. Lists built by the same scan are in the same order,
// so the match is nearly always one of the next few records, and those are tried first. Past them a table
// of the paths, made at the first need, gives the walk's answer without the walk, so that a song the
// other list lacks costs one look-up rather than a pass over a hundred thousand records.
#include <string_view>
#include <unordered_map>
#include <vector>

#include "korvint/text_list.h"

namespace songlists {

class RotatingSearch {
public:
    // Keeps a reference to the records: the list must stay unchanged while the search is used.
    explicit RotatingSearch(const korvint::TextList& records);

    // The index of the matching record, -1 when there is none; the search's place moves to the match.
    int find(std::string_view path);
    // The record takes no further part, as if it had been deleted from the list.
    void drop(int index);
    bool dropped(int index) const { return dropped_[static_cast<size_t>(index)]; }

private:
    // The walk's answer from the table, -1 when no record that is left has the path.
    int look_up(std::string_view path);
    void make_table();

    const korvint::TextList& records_;
    std::vector<bool> dropped_;
    int place_ = 0;
    std::unordered_map<std::string_view, int> first_with_path_;
    std::vector<int> next_with_same_path_;  // -1 after the last
};

}  // namespace songlists
