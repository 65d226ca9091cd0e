#include "songlists/rating.h"

#include "korvint/text_store.h"
#include "songlists/song_record.h"

namespace songlists {

std::string rate_song(korvint::TextList& list, const std::string& list_path, const std::string& record, char chosen) {
    if (chosen == '+') return record;
    // The list may have been reloaded since the record was taken: the song's line as it is now is rated.
    const int index = find_song(list, record);
    std::string rated = index >= 0 ? list[static_cast<size_t>(index)] : record;
    set_song_flag(rated, 3, std::string(1, chosen));
    if (index >= 0) {
        korvint::set_line(list, index, rated);
        korvint::save_list(list, list_path);
    }
    return rated;
}

}  // namespace songlists
