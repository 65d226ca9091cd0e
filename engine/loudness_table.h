#pragma once
// The loudness known of the current list's songs, by stored path in any case, as the list finds its songs.
// It holds every song of a list of up to 100,000 all day, so an entry is a 64-bit digest of the path in lower
// case and the figures, 40 bytes, in one sorted block; the paths are the list's. Two paths of a list share
// a digest with a chance of one in 10^9 at 100,000 songs; the second would then play at the first's gain,
// which the peak ceiling keeps safe.
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/loudness_meter.h"

namespace engine {

// The file of a song as it stood when it was measured.
struct FileStamp {
    std::int64_t size = 0;
    std::int64_t modified = 0;  // nanoseconds since 1970
    bool operator==(const FileStamp&) const = default;
};

struct KnownLoudness {
    FileStamp stamp;
    platform::Loudness loudness;
};

class LoudnessTable {
public:
    using Key = std::uint64_t;
    struct Entry {
        Key key;
        KnownLoudness known;
    };
    static Key key_of(std::string_view stored_path);

    LoudnessTable() = default;
    // The entries in any order; of two with one key the later stands.
    explicit LoudnessTable(std::vector<Entry> entries);

    const KnownLoudness* find(std::string_view stored_path) const { return find(key_of(stored_path)); }
    const KnownLoudness* find(Key key) const;
    void put(std::string_view stored_path, const KnownLoudness& known);
    // Leaves only the songs of these keys; true when one was dropped.
    bool keep_only(std::vector<Key> keys);

    std::size_t size() const { return entries_.size(); }
    bool empty() const { return entries_.empty(); }
    template <typename Visit>
    void for_each(Visit visit) const {
        for (const Entry& entry : entries_) visit(entry.known);
    }

private:
    std::vector<Entry> entries_;  // by key
};

}  // namespace engine
