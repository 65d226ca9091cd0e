#include "songlists/rating.h"

#include "korvint/text_store.h"
#include "songlists/song_record.h"

namespace songlists {

std::string rate_song(korvint::TextList& list, const std::string& list_path, const std::string& record, char chosen) {
    if (chosen == '+') return record;
    std::string rated = record;
    set_song_flag(rated, 3, std::string(1, chosen));
    const int index = find_song(list, record);
    if (index >= 0) {
        korvint::set_line(list, index, rated);
        korvint::save_list(list, list_path);
    }
    return rated;
}

}  // namespace songlists
