#pragma once
// Finding a song of a list by its path without walking the list: the engine looks songs up in the
// current list many times at every song change (the queue's head, each row of the timetable), and a list
// may hold a hundred thousand songs.
#include <string>
#include <vector>

#include "korvint/text_list.h"

namespace songlists {

class SongIndex {
public:
    // The same answer as find_song(list, record_or_path): the first record with that path, letter case
    // ignored; -1. The index follows the list by itself: it is made again when the list was replaced, grew
    // or shrank, or when a line no longer holds the song the index has for it; a path it does not know is
    // looked for in the list itself, so that a line edited in place is found too.
    int find(const korvint::TextList& list, const std::string& record_or_path);

    // To be called after a line was edited in place so that it now holds a song that a later line holds
    // too: the index cannot see that the first of the two has moved up.
    void forget() { built_for_ = nullptr; }

private:
    void rebuild(const korvint::TextList& list);
    // The index of the song with this key, -1 when the index does not know it, -2 when its line has changed.
    int look_up(const korvint::TextList& list, const std::string& key) const;

    // The hash of a lower-cased path and the first record with it, sorted by the hash, one for each hash.
    // The paths themselves stay in the list only, and a record costs the index no allocation of its own:
    // a long list is held once.
    struct Entry {
        size_t hash;
        int index;
    };
    std::vector<Entry> first_with_key_;
    const std::string* built_for_ = nullptr;               // the list's lines when the index was made
    size_t built_size_ = 0;
};

}  // namespace songlists
