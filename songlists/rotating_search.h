#pragma once
// Finds the record of a song list that has exactly a given path (letter case counts), as a search does
// that starts where the last one matched and goes round the list once: the first record with the path at
// or after that place, else the first one before it. Lists built by the same scan are in the same order,
// so each match lies just after the last one. A table of the paths gives the same answer without walking,
// so a song that the other list lacks costs one look-up, not a pass over a hundred thousand records.
#include <string_view>
#include <unordered_map>
#include <vector>

#include "korvint/text_list.h"

namespace songlists {

class RotatingSearch {
public:
    // Keeps views into the records' text: the list must stay unchanged while the search is used.
    explicit RotatingSearch(const korvint::TextList& records);

    // The index of the matching record, -1 when there is none; the search's place moves to the match.
    int find(std::string_view path);
    // The record takes no further part, as if it had been deleted from the list.
    void drop(int index);
    bool dropped(int index) const { return dropped_[static_cast<size_t>(index)]; }

private:
    std::unordered_map<std::string_view, int> first_with_path_;
    std::vector<int> next_with_same_path_;  // -1 after the last
    std::vector<bool> dropped_;
    int place_ = 0;
};

}  // namespace songlists
