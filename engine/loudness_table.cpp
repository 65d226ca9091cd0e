/*
 * Keeps the entries in one vector sorted by key, so that a lookup is a binary search. The
 * constructor sets that order and put and keep_only preserve it, because find relies on it. A
 * pointer from find holds only until the table next changes.
 */
#include "engine/loudness_table.h"

#include <algorithm>
#include <functional>
#include <string>

#include "platform/cp1251.h"

namespace engine {

LoudnessTable::Key LoudnessTable::key_of(std::string_view stored_path) {
    return std::hash<std::string>{}(platform::lower_cp1251(stored_path));
}

// The stable sort leaves entries of one key in their given order, so overwriting the last kept one
// lets the later stand: keys 7, 3, 7 become 3 and the second 7.
LoudnessTable::LoudnessTable(std::vector<Entry> entries) {
    std::stable_sort(entries.begin(), entries.end(), [](const Entry& a, const Entry& b) { return a.key < b.key; });
    entries_.reserve(entries.size());
    for (const Entry& entry : entries) {
        if (!entries_.empty() && entries_.back().key == entry.key) {
            entries_.back() = entry;
        } else {
            entries_.push_back(entry);
        }
    }
}

namespace {

// The first entry whose key is not below `key`.
template <typename Entries>
auto place_of(Entries& entries, LoudnessTable::Key key) {
    return std::lower_bound(entries.begin(), entries.end(), key,
                            [](const LoudnessTable::Entry& entry, LoudnessTable::Key wanted) { return entry.key < wanted; });
}

}  // namespace

const KnownLoudness* LoudnessTable::find(Key key) const {
    const auto found = place_of(entries_, key);
    return found != entries_.end() && found->key == key ? &found->known : nullptr;
}

void LoudnessTable::put(std::string_view stored_path, const KnownLoudness& known) {
    const Key key = key_of(stored_path);
    const auto place = place_of(entries_, key);
    if (place != entries_.end() && place->key == key) {
        place->known = known;
    } else {
        // The lower bound is the one place that keeps the order.
        entries_.insert(place, {key, known});
    }
}

bool LoudnessTable::keep_only(std::vector<Key> keys) {
    // Sorted for the binary search below, so the caller may pass keys in any order and repeated;
    // an empty list drops every entry.
    std::sort(keys.begin(), keys.end());
    const auto dropped = std::erase_if(entries_, [&keys](const Entry& entry) {
        return !std::binary_search(keys.begin(), keys.end(), entry.key);
    });
    if (dropped > 0) entries_.shrink_to_fit();
    return dropped > 0;
}

}  // namespace engine
