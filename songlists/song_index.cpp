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
        if (!key.empty()) first_with_key_.emplace(key_hash(key), static_cast<int>(i));
    }
    built_for_ = list.data();
    built_size_ = list.size();
}

int SongIndex::look_up(const korvint::TextList& list, const std::string& key) const {
    const auto found = first_with_key_.find(key_hash(key));
    if (found == first_with_key_.end()) return -1;
    const auto index = static_cast<size_t>(found->second);
    return index < list.size() && song_key(list[index]) == key ? found->second : -2;
}

int SongIndex::find(const korvint::TextList& list, const std::string& record_or_path) {
    if (list.data() != built_for_ || list.size() != built_size_) rebuild(list);
    const std::string key = song_key(record_or_path);
    if (key.empty()) return -1;
    const int found = look_up(list, key);
    if (found >= 0) return found;
    if (found == -1 && find_song(list, key) < 0) return -1;
    rebuild(list);
    const int again = look_up(list, key);
    // Still another path under it: two paths of the list share a hash, and the list itself answers.
    return again == -2 ? find_song(list, key) : again;
}

}  // namespace songlists
