#include "songlists/scan_source.h"

#include <dirent.h>

#include <filesystem>
#include <string_view>

#include "korvint/path_text.h"
#include "korvint/paths.h"
#include "korvint/text_helpers.h"
#include "platform/cp1251.h"
#include "platform/drives.h"
#include "songlists/song_record.h"

namespace songlists {
namespace {

// The length of the longest run of whole folders ("?:\Music\") that both folders begin with, letter case
// ignored; both end with "\".
size_t common_folder_length(std::string_view a, std::string_view b) {
    size_t same = 0;
    while (same < a.size() && same < b.size() && platform::lower_cp1251(a[same]) == platform::lower_cp1251(b[same])) ++same;
    if (same == a.size() && same == b.size()) return same;
    const size_t separator = same == 0 ? std::string_view::npos : a.rfind('\\', same - 1);
    return separator == std::string_view::npos ? 0 : separator + 1;
}

// The stored folder as the first song is found now: the part of its located path in front of the rest
// of its stored path.
std::string located_folder(const std::string& folder, const std::string& first_song) {
    const std::string located = korvint::locate_file(first_song);
    const std::string_view rest = std::string_view(first_song).substr(folder.size());
    std::string found = located.size() >= rest.size() && located.ends_with(rest)
                            ? located.substr(0, located.size() - rest.size())
                            : folder;
    if (found.starts_with('?')) found[0] = 'C';  // as locate_file reads "?" when no drive holds the song
    if (found.size() > 3) found.pop_back();
    return found;
}

std::string refusal(const char* utf8_text, const std::string& folder) {
    return korvint::fill_template(platform::cp1251(utf8_text), {"\r", korvint::shown_path_text(folder), "\r"});
}

}  // namespace

std::string source_folder_of(const korvint::TextList& list) {
    std::string first_song;
    std::string_view common;
    for (const std::string& record : list) {
        if (!is_song_record(record)) continue;
        const std::string_view path = song_path_view(record);
        const std::string_view folder = path.substr(0, path.rfind('\\') + 1);
        if (first_song.empty()) {
            first_song = path;
            common = std::string_view(first_song).substr(0, folder.size());
        } else {
            common = common.substr(0, common_folder_length(common, folder));
        }
        if (common.empty()) return {};
    }
    return first_song.empty() ? std::string() : located_folder(std::string(common), first_song);
}

std::string unscannable_folder(const std::string& folder) {
    const auto native = platform::drive_table().native_path(folder);
    std::error_code error;
    if (!native || !std::filesystem::is_directory(*native, error)) {
        return refusal("Папка не найдена:%s%s%sСписок песен не изменен.", folder);
    }
    DIR* listing = opendir(native->c_str());
    if (!listing) return refusal("Нет доступа к папке:%s%s%sСписок песен не изменен.", folder);
    closedir(listing);
    return {};
}

std::string no_songs_in(const std::string& folder) {
    return refusal("В папке нет песен:%s%s%sСписок песен не изменен.", folder);
}

}  // namespace songlists
