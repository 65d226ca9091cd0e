/*
 * Finds a song's line through a vector of path hashes and line numbers sorted by hash, and turns
 * to a walk of the list where the hashes cannot decide. A lookup first compares the list's data
 * pointer and size with those of the last build, then checks its hit against the line itself,
 * since a line may have been edited in place.
 */
#include "songlists/song_index.h"

#include <algorithm>
#include <functional>

#include "songlists/song_record.h"

namespace songlists {
namespace {

size_t key_hash(const std::string& key) { return std::hash<std::string>{}(key); }

}  // namespace

void SongIndex::rebuild(const korvint::TextList& list) {
    first_with_key_.clear();
    first_with_key_.reserve(list.size());
    for (size_t i = 0; i < list.size(); ++i) {
        const std::string key = song_key(list[i]);
        // Lines that are no song record have an empty key and get no entry.
        if (!key.empty()) first_with_key_.push_back({key_hash(key), static_cast<int>(i)});
    }
    // Records in list order within a hash: the first of them stays.
    std::stable_sort(first_with_key_.begin(), first_with_key_.end(),
                     [](const Entry& a, const Entry& b) { return a.hash < b.hash; });
    const auto same_hash = [](const Entry& a, const Entry& b) { return a.hash == b.hash; };
    // Of two different paths with one hash only the earlier keeps an entry; look_up answers -2 for
    // the other.
    first_with_key_.erase(std::unique(first_with_key_.begin(), first_with_key_.end(), same_hash), first_with_key_.end());
    built_for_ = list.data();
    built_size_ = list.size();
}

int SongIndex::look_up(const korvint::TextList& list, const std::string& key) const {
    const size_t hash = key_hash(key);
    const auto found = std::lower_bound(first_with_key_.begin(), first_with_key_.end(), hash,
                                        [](const Entry& entry, size_t wanted) { return entry.hash < wanted; });
    if (found == first_with_key_.end() || found->hash != hash) return -1;
    const auto index = static_cast<size_t>(found->index);
    return index < list.size() && song_key(list[index]) == key ? found->index : -2;
}

int SongIndex::find(const korvint::TextList& list, const std::string& record_or_path) {
    if (list.data() != built_for_ || list.size() != built_size_) rebuild(list);
    const std::string key = song_key(record_or_path);
    if (key.empty()) return -1;
    const int found = look_up(list, key);
    if (found >= 0) return found;
    // The walk comes before the rebuild, so a song that is nowhere in the list costs no sorting.
    if (found == -1 && find_song(list, key) < 0) return -1;
    rebuild(list);
    const int again = look_up(list, key);
    // Still another path under it: two paths of the list share a hash, and the list itself answers.
    return again == -2 ? find_song(list, key) : again;
}

}  // namespace songlists
