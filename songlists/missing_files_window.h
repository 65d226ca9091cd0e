#pragma once
// The missing-files window (the widget Form6): the songs of the current list whose files were missing, with
// "Изменить...", "Удалить" and "Закрыть". It closes itself with a notice once no missing song is left.
#include <QDialog>
#include <QListWidget>
#include <QTimer>

#include "songlists/missing_files.h"

namespace songlists {

class MissingFilesWindow : public QDialog {
public:
    MissingFilesWindow(korvint::TextList& list, const std::string& list_path);

    // Shows the window modally, built from the list as it is now.
    void show_missing();

private:
    void refresh();
    void Button3Click();

    MissingFiles missing_;
    QListWidget* ListBox1 = nullptr;
    QTimer Timer1;
};

}  // namespace songlists
