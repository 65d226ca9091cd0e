#include "songlists/chain_list.h"

#include <algorithm>
#include <vector>

#include "korvint/paths.h"
#include "platform/cp1251.h"
#include "songlists/audio_types.h"
#include "songlists/list_sync.h"
#include "songlists/song_record.h"

namespace songlists {
namespace {

using platform::cp1251;

// A line without a drive is a path relative to the chain folder when it names an audio file and holds no
// control character: bytes of a damaged file must not become songs that no shop can play.
bool relative_song(const std::string& line) {
    const bool control = std::any_of(line.begin(), line.end(), [](char c) { return static_cast<unsigned char>(c) < 0x20; });
    return !control && is_audio_name(korvint::file_name_of(std::string(song_path_view(line))));
}

// A path that climbs out of the folder it is read in ("..\..\etc\file").
bool climbs(std::string_view relative) {
    size_t start = 0;
    while (start <= relative.size()) {
        const size_t end = std::min(relative.find_first_of("\\/", start), relative.size());
        if (relative.substr(start, end - start) == "..") return true;
        start = end + 1;
    }
    return false;
}

}  // namespace

std::optional<std::string> chain_record_in_shop(const std::string& line, const std::string& shop_chain_folder) {
    static const std::string in_chain = cp1251("?:\\Сеть\\");
    static const std::string in_chain_lower = korvint::lower_cp1251(in_chain);
    const bool relative = line.find(":\\") == std::string::npos;
    if (relative && !relative_song(line)) return std::nullopt;
    const std::string record = relative ? in_chain + line : line;
    if (!is_song_record(record)) return std::nullopt;
    SongFields fields = split_song(record);
    if (korvint::lower_cp1251(fields.path).starts_with(in_chain_lower)) {
        const std::string inside = fields.path.substr(in_chain.size());
        if (climbs(inside)) return std::nullopt;
        fields.path = shop_chain_folder + "\\" + inside;
    }
    return format_song(fields);
}

std::optional<korvint::TextList> merge_chain_list(const korvint::TextList& chain, const korvint::TextList& shop,
                                                  const std::string& shop_chain_folder) {
    korvint::TextList merged;
    merged.reserve(chain.size());
    for (const std::string& line : chain) {
        if (auto record = chain_record_in_shop(line, shop_chain_folder)) merged.push_back(std::move(*record));
    }
    if (merged.empty()) return std::nullopt;
    // The shop's own flags and measured durations of the songs it had before stay with them.
    SyncChoices choices;
    choices.meanings = {permission, presence, rating};
    choices.duration = true;
    synchronize_records(merged, std::vector<std::string_view>(shop.begin(), shop.end()), choices);
    return merged;
}

}  // namespace songlists
