// The missing-files window driven by its buttons while it is shown modally.
#include <gtest/gtest.h>

#include <QListWidget>
#include <QPushButton>
#include <QTimer>

#include "korvint/text_store.h"
#include "songlists/missing_files_window.h"
#include "tests/support/program_folder_fixture.h"
#include "tests/support/recording_dialogs.h"

using testing_support::cp1251;

// The list is given to the window both in memory and as a saved file, and the result is read back
// from the file, so the test also shows that the repairs reach the disk.
TEST(MissingFilesWindow, ButtonsRepairTheListAndTheWindowClosesWhenNothingIsLeft) {
    testing_support::ProgramFolder folder;
    testing_support::RecordingDialogs dialogs;
    const std::string path = folder.file("Список песен.txt");
    // The second flag decides what the window lists: ok.mp3 carries "+" there and does not appear
    // among the shown names.
    korvint::TextList list{"+++?:\\ok.mp3", "+-+?:\\gone1.mp3:>1|2", "+-+?:\\gone2.mp3:>1|2", "+-+?:\\gone3.mp3:>1|2"};
    korvint::save_list(list, path);
    testing_support::write_bytes(folder.native() / "new" / "found.mp3", "12345");
    dialogs.chosen_files = {folder.drive_path() + "\\new\\found.mp3"};
    dialogs.answers = {1, 2};  // "1 файл", then "Все"

    songlists::MissingFilesWindow window(list, path);
    QStringList shown;
    // The timer is set before show_missing because that call blocks; the clicks run inside its own
    // event loop.
    QTimer::singleShot(0, &window, [&] {
        auto* names = window.findChild<QListWidget*>("ListBox1");
        for (int i = 0; i < names->count(); ++i) shown << names->item(i)->text();
        names->setCurrentRow(0);
        window.findChild<QPushButton*>("Button1")->click();  // "Изменить..."
        // gone1 has left the list after the change, so row 0 is now gone2.
        names->setCurrentRow(0);
        window.findChild<QPushButton*>("Button2")->click();  // "Удалить": one
        window.findChild<QPushButton*>("Button2")->click();  // "Удалить": all that are left
    });
    window.show_missing();  // returns when the empty window closed itself

    EXPECT_EQ(shown, (QStringList{"gone1.mp3", "gone2.mp3", "gone3.mp3"}));
    korvint::TextList saved;
    korvint::load_list(saved, path);
    // The new path is stored with "?" for its drive letter, hence substr(1), and ":>5" is the
    // length of "12345".
    EXPECT_EQ(saved, (korvint::TextList{"+++?:\\ok.mp3", "?" + folder.drive_path().substr(1) + "\\new\\found.mp3:>5"}))
        << "gone1 points to the found file (of 5 bytes), gone2 and gone3 are deleted";
    // An assertion, since the next line reads the third message.
    ASSERT_EQ(dialogs.messages.size(), 3u);
    EXPECT_EQ(dialogs.messages[2].text, cp1251("Нет несуществующих файлов!"));
    EXPECT_FALSE(window.isVisible());
}
