#include "songlists/song_copy.h"

#include "korvint/paths.h"
#include "korvint/text_helpers.h"
#include "platform/cp1251.h"
#include "songlists/song_record.h"

namespace songlists {
namespace {

using platform::cp1251;

std::string progress_text(size_t index, size_t count, size_t failures) {
    static const std::string failed = cp1251("%s (не скопировано: %d)");
    const std::string text = korvint::fill_template("%d / %d", {std::to_string(index), std::to_string(count)});
    return failures == 0 ? text : korvint::fill_template(failed, {text, std::to_string(failures)});
}

}  // namespace

korvint::TextList copy_songs_to_drive(const korvint::TextList& records, char letter,
                                      const std::function<void(const std::string&)>& status) {
    korvint::TextList not_copied;
    for (size_t i = 0; i < records.size(); ++i) {
        if (status) status(progress_text(i, records.size(), not_copied.size()));
        const std::string source = korvint::locate_file(song_path(records[i]));
        const std::string target = std::string(1, letter) + ":\\" + korvint::file_name_of(source);
        if (!korvint::copy_file(source, target)) not_copied.push_back(source);
    }
    return not_copied;
}

std::string copy_result_text(std::size_t not_copied) {
    if (not_copied == 0) return cp1251("Операция копирования выполнена удачно!");
    return korvint::fill_template(cp1251("Не удалось скопировать %d песен!"), {std::to_string(not_copied)});
}

}  // namespace songlists
