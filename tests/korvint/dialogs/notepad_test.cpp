/*
 * Drives the notepad window through its menu and checks what it shows, which file it saves to and
 * when it asks for a name. Tests open a window with lines and a file name, trigger menu items by
 * their visible text and then read the memo, the status bar or the file on disk. The recording
 * dialogs stand between the window and the user: answers are queued in them before a click, and
 * the questions asked are read from them afterwards. Windows left open by a test are deleted by
 * the fixture.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QPointer>
#include <QLabel>
#include <QPlainTextEdit>
#include <QStatusBar>
#include <QTimer>

#include "korvint/dialogs/notepad.h"
#include "korvint/path_text.h"
#include "korvint/text_store.h"
#include "korvint/dialogs/widget_text.h"
#include "tests/support/program_folder_fixture.h"
#include "tests/support/recording_dialogs.h"

using namespace korvint;
using testing_support::cp1251;

namespace {

class Notepad : public testing::Test {
protected:
    // A notepad takes its own windows (the about box) with it: pointers to them go stale on the way.
    ~Notepad() override {
        QList<QPointer<QWidget>> windows;
        for (QWidget* window : QApplication::topLevelWidgets()) windows << window;
        for (const QPointer<QWidget>& window : windows) {
            // The null test must come first: deleting one notepad can already have destroyed a
            // later window in the list, and its name could then no longer be read.
            if (window && window->objectName() == "Notepad") delete window.data();
        }
    }

    // Opens a notepad and returns its window.
    static QWidget* open(const std::string& lines_text, const std::string& file_name,
                         NotepadFile file = NotepadFile::target, const std::string& caption = "") {
        // The new window is found by comparing the top-level windows before and after, so a second
        // notepad is not mistaken for the first. A null result means that none appeared.
        const QWidgetList before = QApplication::topLevelWidgets();
        show_notepad(caption, split_lines(lines_text), file_name, file);
        for (QWidget* window : QApplication::topLevelWidgets()) {
            if (!before.contains(window) && window->objectName() == "Notepad") return window;
        }
        return nullptr;
    }

    // The text must match exactly, dots included. A missing item fails the test but returns only
    // from this helper, so the test's following lines still run.
    static void click(QWidget* window, const char* utf8_item) {
        for (QAction* action : window->findChildren<QAction*>()) {
            if (action->text() == QString::fromUtf8(utf8_item)) return action->trigger();
        }
        FAIL() << "no menu item " << utf8_item;
    }

    static QPlainTextEdit* memo(QWidget* window) { return window->findChild<QPlainTextEdit*>("Memo"); }
    // The status bar names the file as a person reads it, in native form.
    static std::string status(QWidget* window) {
        return from_widget_text(window->findChild<QStatusBar*>("StatusBar")->findChild<QLabel*>()->text());
    }
    static int font_size(QWidget* window) { return memo(window)->font().pointSize(); }
    static TextList file_lines(const std::string& path) {
        TextList lines;
        load_list(lines, path);
        return lines;
    }

    // Members are destroyed after the fixture's destructor body, so the folder and the dialogs are
    // still there while the notepads are being deleted.
    testing_support::ProgramFolder folder;
    testing_support::RecordingDialogs dialogs;
};

TEST_F(Notepad, WindowShowsTheLinesAndTheFileName) {
    QWidget* window = open("a\r\n\r\nb\r\n", folder.file("x.txt"));
    ASSERT_NE(window, nullptr);
    EXPECT_EQ(window->windowTitle(), QString::fromUtf8("Блокнот"));
    EXPECT_TRUE(window->isVisible());
    // The lines are \"a\", an empty one and \"b\", and each is shown with a line break after it,
    // the last one too.
    EXPECT_EQ(memo(window)->toPlainText(), "a\n\nb\n");
    EXPECT_EQ(status(window), shown_path_text(folder.file("x.txt")));
    EXPECT_EQ(font_size(window), 8);
    QStringList menus;
    // The search goes through the whole window, so menu titles and the entries of submenus come
    // back in one list.
    for (QAction* action : window->findChildren<QAction*>()) menus << action->text();
    for (const char* item : {"Файл", "Создать", "Открыть...", "Сохранить", "Сохранить как...", "Выход", "Размер",
                             "8 пт", "20 пт", "Другой...", "Справка", "О программе..."}) {
        EXPECT_TRUE(menus.contains(QString::fromUtf8(item))) << item;
    }
}

// Which saves ask for a name, and where the text goes.
TEST_F(Notepad, SaveAsksForANameOnlyWhenTheWindowHasNoneOfItsOwn) {
    const std::string list = folder.file("Список песен.txt");
    const struct {
        const char* what;
        std::string file_name;
        NotepadFile file;
        const char* before_save;  // a menu item clicked before the saves, or nullptr
    } cases[] = {
        {"opened without a file name", "", NotepadFile::target, nullptr},
        {"after Создать", list, NotepadFile::target, "Создать"},
        {"a report that only names the list", list, NotepadFile::shown_only, nullptr},
    };
    for (const auto& c : cases) {
        // The list gets its old content back at the start of each case, so the last check of the
        // round can tell whether a save has touched it.
        save_list({"old"}, list);
        // The recorder gathers folders over all rounds. Without clearing it, the count of one
        // question per case would hold only in the first.
        dialogs.save_folders.clear();
        QWidget* window = open("new\r\n", c.file_name, c.file);
        if (c.before_save) {
            click(window, c.before_save);
            EXPECT_EQ(status(window), "") << c.what;
            // The menu item has emptied the memo along with the file name, so the text to save is
            // put in again.
            memo(window)->setPlainText("new");
        }
        const std::string chosen = folder.file("Отчет.txt");
        // One name is queued for two saves. The second save has to use the name chosen at the
        // first.
        dialogs.chosen_save_names = {chosen};
        click(window, "Сохранить");
        EXPECT_EQ(dialogs.save_folders.size(), 1u) << c.what;
        EXPECT_EQ(status(window), shown_path_text(chosen)) << c.what;
        EXPECT_EQ(file_lines(chosen), TextList{"new"}) << c.what;
        // The first line break ends \"newer\" and the second ends an empty line, so two lines are
        // stored. The earlier \"new\" had no line break and still counted as one line.
        memo(window)->setPlainText("newer\n\n");
        click(window, "Сохранить");
        EXPECT_EQ(dialogs.save_folders.size(), 1u) << c.what << ": the chosen name is kept";
        EXPECT_EQ(file_lines(chosen), (TextList{"newer", ""})) << c.what;
        EXPECT_EQ(file_lines(list), TextList{"old"}) << c.what;
    }
}

TEST_F(Notepad, SaveWritesToTheFileNameAndACancelledNameWritesNothing) {
    const std::string list = folder.file("Список песен.txt");
    QWidget* window = open("a\r\nb\r\n", list);
    click(window, "Сохранить");
    EXPECT_TRUE(dialogs.save_folders.empty());
    EXPECT_EQ(file_lines(list), (TextList{"a", "b"}));
    click(window, "Создать");
    EXPECT_EQ(memo(window)->toPlainText(), "");
    // No name has been queued, which the recorder treats as a cancelled dialog. The question is
    // still noted, with an empty starting folder.
    click(window, "Сохранить");
    EXPECT_EQ(dialogs.save_folders, std::vector<std::string>{""}) << "no file, so no folder to start in";
    EXPECT_EQ(status(window), "");
    EXPECT_EQ(file_lines(list), (TextList{"a", "b"}));
}

TEST_F(Notepad, OpenShowsTheChosenFileAndSaveWritesThere) {
    const std::string other = folder.file("Другой.txt");
    save_list({cp1251("первая"), "2"}, other);
    // A window that starts without a file of its own shows that opening one is enough to make it
    // the target of later saves.
    QWidget* window = open("", "", NotepadFile::shown_only);
    dialogs.chosen_files = {other};
    click(window, "Открыть...");
    EXPECT_EQ(dialogs.file_filters, (std::vector<std::string>{""}));
    EXPECT_EQ(memo(window)->toPlainText(), QString::fromUtf8("первая\n2\n"));
    EXPECT_EQ(status(window), shown_path_text(other));
    // Text is inserted at the cursor, so it has to be moved to the end first. The memo already
    // ends with a line break, and \"3\" therefore becomes a third line instead of joining \"2\".
    memo(window)->moveCursor(QTextCursor::End);
    memo(window)->insertPlainText("3\n");
    click(window, "Сохранить");
    EXPECT_TRUE(dialogs.save_folders.empty()) << "a file opened in the window is its own";
    EXPECT_EQ(file_lines(other), (TextList{cp1251("первая"), "2", "3"}));
}

TEST_F(Notepad, FontSizesFromTheMenuAndAskedForOnlyWhenAboveZero) {
    QWidget* window = open("", "");
    click(window, "14 пт");
    EXPECT_EQ(font_size(window), 14);
    const struct {
        const char* entry;
        int size;
    } cases[] = {{"11", 11}, {"0", 11}, {"-3", 11}, {"abc", 11}, {nullptr, 11}, {"20x", 20}};
    for (const auto& c : cases) {
        dialogs.entries = {c.entry ? std::optional<TextList>(TextList{c.entry}) : std::nullopt};
        click(window, "Другой...");
        EXPECT_EQ(font_size(window), c.size) << (c.entry ? c.entry : "cancelled");
    }
    EXPECT_EQ(dialogs.inputs.front().caption, cp1251("Блокнот"));
    EXPECT_EQ(dialogs.inputs.front().prompts, TextList{cp1251("Пожалуйста, введите размер шрифта:")});
    // The first question offers the size in use at that moment, the 14 chosen from the menu above.
    EXPECT_EQ(dialogs.inputs.front().defaults, TextList{"14"});
}

TEST_F(Notepad, TwoWindowsKeepTheirOwnTextsFileNamesAndFontSizes) {
    QWidget* first = open("one\r\n", folder.file("1.txt"), NotepadFile::target, cp1251("Первый"));
    QWidget* second = open("two\r\n", folder.file("2.txt"), NotepadFile::target, cp1251("Второй"));
    EXPECT_EQ(first->windowTitle(), QString::fromUtf8("Первый"));
    click(second, "18 пт");
    dialogs.chosen_save_names = {folder.file("3.txt")};
    click(second, "Сохранить как...");
    // The first window is saved after the second has taken a new name and size, so anything shared
    // between the two would show up in the checks below.
    click(first, "Сохранить");
    EXPECT_EQ(font_size(first), 8);
    EXPECT_EQ(font_size(second), 18);
    EXPECT_EQ(status(first), shown_path_text(folder.file("1.txt")));
    EXPECT_EQ(status(second), shown_path_text(folder.file("3.txt")));
    EXPECT_EQ(file_lines(folder.file("1.txt")), TextList{"one"});
    EXPECT_EQ(file_lines(folder.file("3.txt")), TextList{"two"});
    click(first, "Выход");
    // The window object is still readable after the exit item, which hides it. The fixture deletes
    // it later if it still exists.
    EXPECT_FALSE(first->isVisible());
    EXPECT_TRUE(second->isVisible());
}

TEST_F(Notepad, AboutItemShowsTheNotepadsAboutBox) {
    QWidget* window = open("", "");
    QString caption;
    // The click below does not return while the modal box is open, so the timer is set beforehand
    // and fires inside the box's own event loop. It must close the box, or the test would hang.
    // Capturing the caption by reference is fine because the timer runs before the click returns.
    QTimer::singleShot(0, [&caption] {
        QWidget* box = QApplication::activeModalWidget();
        caption = box->windowTitle();
        box->close();
    });
    click(window, "О программе...");
    EXPECT_EQ(caption, QString::fromUtf8("О программе \"Блокнот\""));
}

}  // namespace
