#pragma once
// The songs of the current list whose files were missing when the player last tried them, and the two
// repairs: pointing a song to its file's new place, or deleting it from the list.
#include <string>
#include <vector>

#include "korvint/text_list.h"

namespace songlists {

class MissingFiles {
public:
    MissingFiles(korvint::TextList& list, const std::string& list_path);

    // Rebuilds the names and the index map from the list; no entry is current afterwards.
    void refresh();
    const korvint::TextList& names() const { return names_; }
    void select(int item);
    int current() const { return current_; }

    // "Изменить...": asks for the file and makes the current entry a short record of it.
    void change();
    // "Удалить": asks "1 файл", "Все" or "Отмена" and deletes accordingly.
    void remove();
    // "Закрыть": with no missing song left, says so. True when the window may close.
    bool close_check(const std::string& caption) const;

private:
    // The housekeeping tick reloads the list while a dialog is open: the current entry is looked up
    // again by its song's path afterwards. False (and the names rebuilt) when the song has gone.
    bool find_current_again(const std::string& song);

    korvint::TextList& list_;
    std::string list_path_;
    korvint::TextList names_;
    std::vector<int> indexes_;
    int current_ = -1;
};

}  // namespace songlists
