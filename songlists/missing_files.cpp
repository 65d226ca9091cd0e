/*
 * Keeps two parallel lists, the names to show and the list lines they came from, for songs whose
 * second flag is not "+", and repairs the song list through them. A selected item is turned into a
 * line number, which both repairs then act on. As that number may be stale once a dialog has been
 * open, they look the song up again by its path before touching the list. A completed repair
 * rebuilds both lists and saves the song list.
 */
#include "songlists/missing_files.h"

#include "korvint/app_identity.h"
#include "korvint/dialog_seam.h"
#include "korvint/error_log.h"
#include "korvint/message_box.h"
#include "korvint/path_text.h"
#include "korvint/paths.h"
#include "korvint/text_helpers.h"
#include "korvint/text_store.h"
#include "platform/cp1251.h"
#include "songlists/song_record.h"

namespace songlists {
namespace {

using platform::cp1251;

// A line that is no song record has no presence flag, whatever its second character is.
bool missing(const std::string& record) { return is_song_record(record) && song_flag(record, 2) != "+"; }

}  // namespace

MissingFiles::MissingFiles(korvint::TextList& list, const std::string& list_path) : list_(list), list_path_(list_path) {}

void MissingFiles::refresh() {
    current_ = -1;
    names_.clear();
    indexes_.clear();
    for (size_t i = 0; i < list_.size(); ++i) {
        if (!missing(list_[i])) continue;
        names_.push_back(korvint::file_name_of(song_path(list_[i])));
        indexes_.push_back(static_cast<int>(i));
    }
}

// An item out of range, such as the -1 of a list box without a current row, leaves the current
// entry as it was.
void MissingFiles::select(int item) {
    if (item >= 0 && static_cast<size_t>(item) < indexes_.size()) current_ = indexes_[static_cast<size_t>(item)];
}

bool MissingFiles::find_current_again(const std::string& song) {
    current_ = find_song(list_, song);
    if (current_ < 0) refresh();
    return current_ >= 0;
}

void MissingFiles::change() {
    if (names_.empty() || current_ < 0) return;
    const std::string song = song_path(list_[static_cast<size_t>(current_)]);
    const std::string name = korvint::file_name_of(song);
    const auto chosen = korvint::dialogs().open_file(name + "|" + name + "|" + cp1251("Все файлы (*.*)|*.*"), "");
    if (!chosen || chosen->size() < 2 || !find_current_again(song)) return;
    // The drive letter is stored as "?": "D:\Music\a.mp3" becomes "?:\Music\a.mp3".
    const std::string path = "?" + chosen->substr(1);
    const int found = find_song(list_, path);
    // Picking the file under the song's own stored path is no duplicate: the record is then only
    // rewritten with the file's size.
    if (found >= 0 && found != current_) {
        static const std::string refused = cp1251("Невозможно изменить файл:%s%s.%sПоскольку этот файл имеется в списке.");
        korvint::show_notice(korvint::fill_template(refused, {"\r", korvint::shown_path_text(*chosen), "\r"}));
        return;
    }
    list_[static_cast<size_t>(current_)] = path + ":>" + std::to_string(korvint::file_size_of(*chosen));
    korvint::save_list(list_, list_path_);
    refresh();
}

void MissingFiles::remove() {
    if (names_.empty() || current_ < 0) return;
    static const std::string question = cp1251(
        "Если хотите удалить несуществующий файл \"%s\" из списка, нажмите \"1 файл\".%sЕсли хотите удалить все "
        "несуществующие файлы из списка, нажмите \"Все\".%sДля отмены действия нажмите \"Отмена\".");
    const std::string song = song_path(list_[static_cast<size_t>(current_)]);
    const int answer = korvint::sound_message_box(korvint::application_title() + cp1251(": Несуществующие файлы"),
                                                  korvint::fill_template(question, {korvint::file_name_of(song), "\r\r", "\r\r"}),
                                                  cp1251("1 файл"), cp1251("Все"), cp1251("Отмена"), 3);
    if ((answer != 1 && answer != 2) || !find_current_again(song)) return;
    do {
        korvint::delete_line(list_, current_);
        refresh();
        if (!indexes_.empty()) current_ = indexes_[0];
    } while (answer == 2 && current_ >= 0);
    korvint::save_list(list_, list_path_);
}

// The answer is true in both cases, so songs still missing do not hold the window open.
bool MissingFiles::close_check(const std::string& caption) const {
    if (names_.empty()) korvint::show_notice(cp1251("Нет несуществующих файлов!"), caption);
    return true;
}

}  // namespace songlists
