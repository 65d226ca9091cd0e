/*
 * Keeps one table of extensions and derives both the name test and the dialog filter from it, so a
 * type added there reaches both. The table must stay in lower case, because is_audio_name lowers
 * only the name's side.
 */
#include "songlists/audio_types.h"

#include "korvint/paths.h"
#include "platform/cp1251.h"

namespace songlists {

const std::vector<std::string_view>& audio_extensions() {
    static const std::vector<std::string_view> extensions{"mid",  "midi", "wav", "mp3", "wma", "amr",
                                                          "rmi",  "flac", "ogg", "oga", "opus", "m4a",
                                                          "aac",  "ape",  "wv",  "aiff", "aif"};
    return extensions;
}

bool is_audio_name(const std::string& file_name) {
    const std::string extension = korvint::lower_cp1251(korvint::extension_of(file_name));
    for (std::string_view audio : audio_extensions()) {
        if (extension == audio) return true;
    }
    return false;
}

std::string audio_file_filter() {
    std::string types;
    for (std::string_view extension : audio_extensions()) {
        // Only the first type goes without a separator: "*.mid", then "*.mid; *.midi".
        types += (types.empty() ? "*." : "; *.") + std::string(extension);
    }
    return platform::cp1251("Файл аудио (") + types + ")|" + types;
}

}  // namespace songlists
