/*
 * Exercises the Qt windows of WidgetDialogs in two ways. Layout tests take a window from a static
 * build function and read its geometry, texts and state. Result tests call a function that blocks
 * in a modal loop, so the click or key that ends the window has to be queued on a timer
 * beforehand. Functions such as sound_message_box and choose_folder reach their windows through
 * the object given to install_dialogs, which is a local here, so those tests install it first and
 * put nullptr back before it dies. Tests that touch files work below a ProgramFolder, whose native
 * folders stand behind drive letters.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QListView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QTreeView>

#include "korvint/dialogs/forms.h"
#include "korvint/dialogs/drive_tree_model.h"
#include "korvint/message_box.h"
#include "korvint/tree_chooser.h"
#include "korvint/dialogs/widget_dialogs.h"
#include "korvint/dialogs/widget_text.h"
#include "tests/support/program_folder_fixture.h"
#include "tests/support/recording_dialogs.h"

using namespace korvint;
using testing_support::cp1251;

namespace {

// The values follow the member order of MessageRequest: style, kind, caption, text, buttons. An
// empty button text means that button stays hidden, so a box with only "OK" still passes three
// strings.
MessageRequest box(const std::string& text, std::array<std::string, 3> buttons, int kind) {
    return {MessageStyle::sound_box, kind, cp1251("Мелодроник"), text, std::move(buttons)};
}

// Looks the button up by object name, with numbers starting at 1 like the results the boxes
// return. An unknown name gives a null pointer, which the callers dereference without a check.
QPushButton* button(QDialog& dialog, int number) {
    return dialog.findChild<QPushButton*>(QString("Button%1").arg(number));
}

// Presses a button of the window that `open` shows modally, as soon as it is up; the window's result.
int press_in_modal(const std::function<int()>& open, const char* button_name) {
    // Queued before open() because open() does not return until the window closes. The timer fires
    // inside the window's own event loop, when activeModalWidget() can already find it.
    QTimer::singleShot(0, [button_name] {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal) return;
        // A null name stands for the close box: the window is closed without any button being
        // pressed.
        if (button_name) {
            QTest::mouseClick(modal->findChild<QPushButton*>(button_name), Qt::LeftButton);
        } else {
            modal->close();
        }
    });
    return open();
}

}  // namespace

TEST(MessageBoxWindow, ShortTextGivesTheNarrowestBoxAndTheKindPlacesTheText) {
    const auto dialog = WidgetDialogs::build_message_box(box("Коротко.", {"OK", "", ""}, 2));
    EXPECT_EQ(dialog->width(), 256);
    // Kind 2 has a picture, so the text starts after it: margin 8, picture 32 and gap 8 make 48.
    EXPECT_EQ(dialog->findChild<QLabel*>("Text")->x(), 48);
    EXPECT_EQ(dialog->findChild<QLabel*>("Picture")->geometry(), QRect(8, 8, 32, 32));
    // One button is centred with whole numbers: 128 - 37 = 91, where 37 is half of 75 rounded
    // down. It ends 8 pixels above the lower edge, which gives a height of 48 + 25 + 8 = 81.
    EXPECT_EQ(button(*dialog, 1)->geometry(), QRect(256 / 2 - 37, 48, 75, 25));
    EXPECT_EQ(dialog->height(), 48 + 25 + 8);
    EXPECT_TRUE(button(*dialog, 2)->isHidden());
    EXPECT_EQ(dialog->windowTitle(), QString::fromUtf8("Мелодроник"));
    // With kind 4 the text moves to the left margin of 8, the place the picture takes in the box
    // above.
    EXPECT_EQ(WidgetDialogs::build_message_box(box("x", {"OK", "", ""}, 4))->findChild<QLabel*>("Text")->x(), 8);
}

TEST(MessageBoxWindow, LongTextWrapsAt600Pixels) {
    std::string long_text;
    for (int word = 0; word < 80; ++word) long_text += "word" + std::to_string(word) + " ";
    // The numbered words offer blanks to wrap at, while the 300 letters at the end form one word
    // without any blank, so both sorts of text are measured in the same box.
    const auto dialog = WidgetDialogs::build_message_box(box(long_text + std::string(300, 'w'), {"OK", "", ""}, 0));
    const QLabel* text = dialog->findChild<QLabel*>("Text");
    EXPECT_LE(text->width(), 601);
    // More than one font line high is the proof that the text was wrapped and not just cut at the
    // width limit.
    EXPECT_GT(text->height(), text->fontMetrics().height());
    EXPECT_EQ(dialog->width(), 48 + text->width() + 8);
}

TEST(MessageBoxWindow, ButtonsSitSideBySideAroundTheMiddle) {
    const auto dialog = WidgetDialogs::build_message_box(box("x", {"1", "2", "3"}, 3));
    // Each further button moves the first one left by 37 + 5 = 42, so three buttons start at 128 -
    // 37 - 84 = 7. The next ones follow in steps of 83, at 90 and 173, and the last ends at 248, 8
    // short of the box's 256.
    const int x = 256 / 2 - 37 - (37 + 5) * 2;
    EXPECT_EQ(button(*dialog, 1)->x(), x);
    EXPECT_EQ(button(*dialog, 2)->x(), x + 75 + 8);
    EXPECT_EQ(button(*dialog, 3)->x(), x + 2 * (75 + 8));
    EXPECT_TRUE(button(*dialog, 1)->isDefault());
}

TEST(MessageBoxWindow, ResultsOfTheButtonsAndTheCloseBox) {
    WidgetDialogs dialogs;
    install_dialogs(&dialogs);
    // The result is the number of the button pressed, also when empty texts stand before or
    // between the given ones: Button1 gives 1 here and Button2 gives 2 in the next call.
    EXPECT_EQ(press_in_modal([] { return sound_message_box("", "x", "", "", cp1251("Отмена"), 2); }, "Button1"), 1);
    EXPECT_EQ(press_in_modal([] { return sound_message_box("", "x", "A", "", "C", 2); }, "Button2"), 2);
    EXPECT_EQ(press_in_modal([] { return info_box("", "x"); }, nullptr), 3) << "the close box gives 3";
    install_dialogs(nullptr);
}

TEST(MessageBoxWindow, EnterPressesTheDefaultButton) {
    WidgetDialogs dialogs;
    install_dialogs(&dialogs);
    // Enter goes where a person's would: to the widget that has the focus once the box is active.
    const auto enter_in_modal = [](const std::function<int()>& open) {
        QTimer::singleShot(0, [] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal) return;
            // A key press needs a focus widget, and the application has one only while one of its
            // windows is active, so activation is requested and awaited before the key is sent.
            modal->activateWindow();
            if (QTest::qWaitForWindowActive(modal) && QApplication::focusWidget()) {
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            } else {
                // Closing the box ends the modal loop; otherwise open() would keep waiting for a
                // key that was never sent.
                modal->close();
            }
        });
        return open();
    };
    // Without a third argument Enter answers 1. The next call passes 2, and the same key then
    // presses the second button.
    EXPECT_EQ(enter_in_modal([] { return ask_yes_no("", "x"); }), 1);
    EXPECT_EQ(enter_in_modal([] { return ask_yes_no("", "x", 2); }), 2) << "a question that defaults to \"Нет\"";
    install_dialogs(nullptr);
}

TEST(InputWindow, FieldsAre200WideOrAsWideAsThePrompt) {
    // The only prompt, "?", is narrower than 200, so the minimum field width applies and the
    // window adds 16 to it.
    const auto dialog = WidgetDialogs::build_input_dialog({cp1251("Мелодроник"), {"?"}, {}, {}, "", {}, {}});
    EXPECT_EQ(dialog->width(), 216);
    EXPECT_EQ(dialog->findChild<QLineEdit*>("Edit1")->width(), 200);
    const QString long_prompt(120, 'w');
    const auto wide = WidgetDialogs::build_input_dialog(
        {"c", {long_prompt.toStdString(), "?", "?"}, {"a", "b"}, {}, "", {}, {}});
    // The first of the three prompts is far wider than 200 pixels and sets the width. Defaults are
    // matched to prompts by position, so "b" lands in Edit2 and Edit3 has none left.
    EXPECT_GT(wide->findChild<QLineEdit*>("Edit1")->width(), 200);
    EXPECT_EQ(wide->findChild<QLineEdit*>("Edit3")->text(), "") << "three prompts and two defaults: the third is empty";
    EXPECT_EQ(wide->findChild<QLineEdit*>("Edit2")->text(), "b");
    const QPushButton* ok = wide->findChild<QPushButton*>("OKButton");
    // OK ends 4 pixels left of the middle: its x is the middle minus its width of 75 and the gap
    // of 4. The window's height then follows from the button's place, with 25 for the button and 8
    // below it.
    EXPECT_EQ(ok->x(), wide->width() / 2 - 75 - 4);
    EXPECT_EQ(wide->height(), ok->y() + 25 + 8);
}

TEST(InputWindow, OkIsRefusedWhileEveryFieldIsEmpty) {
    // No install_dialogs call is needed: the recorder receives notices from its construction on,
    // so the refusal below is noted and no box waits for an answer.
    testing_support::RecordingDialogs notices;
    // The "*" is what switches the field to password echo, as the check below shows.
    const auto dialog = WidgetDialogs::build_input_dialog({"c", {"PIN"}, {}, {}, "*", {}, {}});
    QLineEdit* field = dialog->findChild<QLineEdit*>("Edit1");
    EXPECT_EQ(field->echoMode(), QLineEdit::Password);
    dialog->show();
    QTest::mouseClick(dialog->findChild<QPushButton*>("OKButton"), Qt::LeftButton);
    ASSERT_EQ(notices.messages.size(), 1u);
    EXPECT_EQ(notices.messages[0].text, cp1251("Пожалуйста, введите требуемые данные!"));
    // A refused OK leaves the window open, so the same dialog can be filled in and confirmed
    // afterwards.
    EXPECT_TRUE(dialog->isVisible());
    QTest::keyClicks(field, "  ");
    QTest::mouseClick(dialog->findChild<QPushButton*>("OKButton"), Qt::LeftButton);
    EXPECT_EQ(dialog->result(), QDialog::Accepted) << "blanks pass the test";
}

TEST(TreeChooserWindow, PromptWrapsAndPushesTheTreeAndButtonsDown) {
    testing_support::ProgramFolder folder;
    std::string long_prompt;
    for (int word = 0; word < 40; ++word) long_prompt += "word" + std::to_string(word) + " ";
    for (const std::string& prompt : {cp1251("Выберите папку"), long_prompt}) {
        const auto dialog = WidgetDialogs::build_tree_chooser({cp1251("Дерево папок или файлов"), prompt, 1, ""});
        EXPECT_EQ(dialog->windowTitle(), QString::fromUtf8("Дерево папок или файлов"));
        const QLabel* label = dialog->findChild<QLabel*>("Prompt");
        EXPECT_EQ(label->text(), to_widget_text(prompt));
        EXPECT_TRUE(label->wordWrap());
        const int h = label->height();
        // Both sides are truth values: the label must be higher than one font line for the long
        // prompt and must not be for the short one.
        EXPECT_EQ(h > label->fontMetrics().height(), prompt == long_prompt) << "only the long prompt wraps";
        EXPECT_EQ(label->geometry(), QRect(10, 10, 325, h));
        // Everything below the prompt moves with its height h. With h = 16 the window is 516 high,
        // the tree runs from 36 to 471 and the buttons from 481 to 506, leaving 10 below them.
        // Cancel ends at 260 + 75 = 335, in line with the tree's right edge.
        EXPECT_EQ(dialog->size(), QSize(350, 500 + h));
        EXPECT_EQ(dialog->findChild<QTreeView*>("Tree")->geometry(), QRect(10, h + 20, 325, 435));
        const QPushButton* ok = dialog->findChild<QPushButton*>("OKButton");
        EXPECT_EQ(ok->geometry(), QRect(170, 500 + h - 35, 75, 25));
        EXPECT_TRUE(ok->isDefault());
        EXPECT_EQ(dialog->findChild<QPushButton*>("CancelButton")->geometry(), QRect(260, 500 + h - 35, 75, 25));
    }
}

TEST(TreeChooserWindow, OkGivesTheSelectedFolderAndAnythingElseFalse) {
    testing_support::ProgramFolder folder;
    folder.make_native_folder("media/Песни");
    // Makes the media folder the root of drive D, so the folder in it has the program path
    // D:\Песни.
    folder.set_drives("D=" + (folder.native() / "media").string());
    WidgetDialogs dialogs;
    install_dialogs(&dialogs);
    std::string chosen = "old";
    // choose_folder gives a bool, while press_in_modal passes on an int, hence the conversion to 1
    // or 0.
    const auto choose = [&chosen] { return int{choose_folder("", "", chosen)}; };
    EXPECT_EQ(press_in_modal(choose, "OKButton"), 1);
    // OK counts as success even with nothing selected and empties the old value, so a true result
    // alone does not mean that a folder was chosen.
    EXPECT_EQ(chosen, "") << "nothing selected";
    EXPECT_EQ(press_in_modal(choose, "CancelButton"), 0);
    EXPECT_EQ(press_in_modal(choose, nullptr), 0) << "the close box";
    // press_in_modal only clicks, but here an entry has to be selected first, so this timer walks
    // down the tree before it presses OK.
    QTimer::singleShot(0, [] {
        QWidget* modal = QApplication::activeModalWidget();
        auto* tree = modal->findChild<QTreeView*>("Tree");
        auto* model = static_cast<DriveTreeModel*>(tree->model());
        QModelIndex entry = tree->rootIndex();
        for (int depth = 0; depth < 2; ++depth) {  // "D:", then "Песни" in it
            // The model reads folders in the background and reports each with directoryLoaded. The
            // spy exists before fetchMore is called so that a quick answer is not missed.
            QSignalSpy loaded(model, &QFileSystemModel::directoryLoaded);
            if (model->canFetchMore(entry)) model->fetchMore(entry);
            // The row count is tested first because the level may be loaded already. A signal may
            // also belong to another folder, so waiting goes on until rows appear or 5 seconds
            // pass without a signal.
            while (model->rowCount(entry) == 0 && loaded.wait(5000)) {
            }
            entry = model->index(0, 0, entry);
        }
        tree->setCurrentIndex(entry);
        QTest::mouseClick(modal->findChild<QPushButton*>("OKButton"), Qt::LeftButton);
    });
    EXPECT_TRUE(choose_folder("", "", chosen)) << "from the drive letters down";
    // The choice comes back as a program path with drive letter and backslashes in cp1251, not as
    // the native path behind the drive.
    EXPECT_EQ(chosen, cp1251("D:\\Песни"));
    install_dialogs(nullptr);
}

TEST(TreeChooserWindow, TheTreeStartsAtTheHomeFolderWithNothingSelected) {
    testing_support::ProgramFolder folder;
    const std::filesystem::path home_folder = folder.make_native_folder("home/me");
    testing_support::HomeFolder home(home_folder);
    const auto dialog = WidgetDialogs::build_tree_chooser({"", "", 1, ""});
    const auto* tree = dialog->findChild<QTreeView*>("Tree");
    const QModelIndex home_entry = static_cast<const DriveTreeModel*>(tree->model())->home();
    // An invalid index would equal the current index of a tree that has none, and the comparison
    // below would then pass without proving anything.
    ASSERT_TRUE(home_entry.isValid());
    // The home entry is current and expanded so that the view opens there, but being current does
    // not make it a choice: tree_selection still gives an empty string.
    EXPECT_EQ(tree->currentIndex(), home_entry);
    EXPECT_TRUE(tree->isExpanded(home_entry));
    EXPECT_EQ(WidgetDialogs::tree_selection(*dialog), "") << "OK without a choice still chooses nothing";
}

TEST(ErrorListWindow, ShowsTheWholeLogAboveACentredOk) {
    const auto dialog = WidgetDialogs::build_error_list(cp1251("Мелодроник: ошибки"), {"one", "two"});
    EXPECT_EQ(dialog->size(), QSize(300, 400));
    const QPlainTextEdit* memo = dialog->findChild<QPlainTextEdit*>("Memo");
    // The text takes the upper 360 of 400 pixels. OK stands at y = 365 and ends at 390, so it lies
    // wholly in the strip below, starting at x = 113.
    EXPECT_EQ(memo->geometry(), QRect(0, 0, 300, 360));
    EXPECT_TRUE(memo->isReadOnly());
    EXPECT_EQ(memo->toPlainText(), "one\ntwo");
    EXPECT_EQ(dialog->findChild<QPushButton*>("OKButton")->geometry(), QRect(150 - 37, 400 - 25 - 10, 75, 25));
}

TEST(ErrorListWindow, ThePathsOfTheLogAreShownNative) {
    testing_support::ProgramFolder folder;
    // The log holds program paths, while the window shows where the file really lies: "C:\"
    // becomes the native drive_c folder. The blanks inside the file name and the time after it
    // come through unchanged, as does the line without a path.
    const auto dialog = WidgetDialogs::build_error_list(
        "", {cp1251("Невозможно записать файл: C:\\Список песен.txt (16.12.2026 12:00:00)"), "two"});
    EXPECT_EQ(dialog->findChild<QPlainTextEdit*>("Memo")->toPlainText(),
              QString::fromStdString("Невозможно записать файл: " + (folder.native() / "drive_c").string() +
                                     "/Список песен.txt (16.12.2026 12:00:00)\ntwo"));
}

TEST(MessageBoxSound, KindChoosesTheSoundAndTheProductNameTheSet) {
    testing_support::ProgramFolder folder;
    // Only these three sounds exist, so a kind whose sound is another file must come back with an
    // empty path.
    for (const char* name : {"notify.wav", "Windows Critical Stop.wav", "Windows XP - критическая ошибка.wav"}) {
        testing_support::write_bytes(folder.native() / "drive_c/WINDOWS/Media" / name, "RIFF");
    }
    EXPECT_EQ(message_sound_path(2, ""), cp1251("C:\\WINDOWS\\Media\\notify.wav"));
    // The kind is the same in this call and the next, and only the product name differs. "xP"
    // selects the Windows XP sound, so letter case does not count; a name without it gets the
    // other set.
    EXPECT_EQ(message_sound_path(0, "Debian GNU/Linux 12"), cp1251("C:\\WINDOWS\\Media\\Windows Critical Stop.wav"));
    EXPECT_EQ(message_sound_path(0, "Microsoft Windows xP"), cp1251("C:\\WINDOWS\\Media\\Windows XP - критическая ошибка.wav"));
    EXPECT_EQ(message_sound_path(1, ""), "") << "no drive holds the error sound";
    EXPECT_EQ(message_sound_path(4, ""), "") << "plain boxes are silent";
    // The name is taken from PRETTY_NAME without its quotes, and the NAME line before it is passed
    // over. A file that does not exist gives an empty name.
    testing_support::write_bytes(folder.native() / "os-release", "NAME=x\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\n");
    EXPECT_EQ(windows_product_name((folder.native() / "os-release").string()), "Debian GNU/Linux 12 (bookworm)");
    EXPECT_EQ(windows_product_name((folder.native() / "none").string()), "");
}

// The missing-files window asks for a file by the song's name: the dialog shows that file, whatever
// blanks, brackets, Cyrillic letters or letter case the name has, and no other. The song-list window asks
// for any audio file by a list of types, each in either letter case.
TEST(FileDialog, NameFilterShowsJustTheNamedFile) {
    testing_support::ProgramFolder folder;
    for (const char* name : {"Моя песня (live).mp3", "Моя песня.mp3", "live.mp3", "MOYA [1].MP3", "Песня.FLAC", "a.txt"}) {
        testing_support::write_bytes(folder.native() / "music" / name, "x");
    }
    // The expected names may stand in any order, since both lists are sorted before they are
    // compared.
    const struct {
        const char* name;
        QStringList shown;
    } cases[] = {{"Моя песня (live).mp3", {QString::fromUtf8("Моя песня (live).mp3")}},
                 {"moya [1].mp3", {"MOYA [1].MP3"}},
                 {"*.*", {"MOYA [1].MP3", "live.mp3", QString::fromUtf8("Моя песня (live).mp3"), QString::fromUtf8("Моя песня.mp3"),
                          QString::fromUtf8("Песня.FLAC"), "a.txt"}},
                 {"*.wav; *.flac; *.mp3", {"MOYA [1].MP3", "live.mp3", QString::fromUtf8("Моя песня (live).mp3"),
                                           QString::fromUtf8("Моя песня.mp3"), QString::fromUtf8("Песня.FLAC")}}};
    for (const auto& c : cases) {
        const std::string name = cp1251(c.name);
        // The filter string is made of label and pattern pairs joined by "|". The name serves as
        // both label and pattern of the first pair, which is the one in force when the dialog
        // opens; the second pair offers all files.
        const auto dialog = WidgetDialogs::build_file_dialog(name + "|" + name + "|" + cp1251("Все файлы (*.*)|*.*"));
        // Only Qt's own dialog has a list view among its children; a native one would leave
        // nothing to read the rows from.
        dialog->setOption(QFileDialog::DontUseNativeDialog);
        dialog->setDirectory(QString::fromStdString((folder.native() / "music").string()));
        const auto* view = dialog->findChild<QListView*>("listView");
        ASSERT_NE(view, nullptr);
        QElapsedTimer limit;
        limit.start();
        QStringList shown;
        // The dialog's model lists the folder in the background, so the rows are read anew after
        // each turn of the event loop. The loop stops once enough rows are there, and after 5
        // seconds the comparison reports what is missing.
        while (limit.elapsed() < 5000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            shown.clear();
            for (int row = 0; row < view->model()->rowCount(view->rootIndex()); ++row) {
                shown << view->model()->index(row, 0, view->rootIndex()).data().toString();
            }
            if (shown.size() >= c.shown.size()) break;
        }
        shown.sort();
        QStringList expected = c.shown;
        expected.sort();
        EXPECT_EQ(shown, expected) << c.name;
    }
}

TEST(FileDialog, WithoutAFolderTheDialogOpensAtTheHomeFolder) {
    testing_support::ProgramFolder folder;
    const std::filesystem::path home_folder = folder.make_native_folder("home/me");
    testing_support::HomeFolder home(home_folder);
    WidgetDialogs dialogs;
    QString opened;
    // open_file blocks until the dialog ends, so the folder is read from inside its event loop and
    // kept in a variable that outlives the dialog. Rejecting it afterwards makes open_file return
    // its false result.
    QTimer::singleShot(0, [&opened] {
        if (auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget())) {
            opened = dialog->directory().absolutePath();
            dialog->reject();
        }
    });
    EXPECT_FALSE(dialogs.open_file("*.*|*.*", ""));
    EXPECT_EQ(opened, QString::fromStdString(home_folder.string()));
}

TEST(QtTexts, StandardDialogsSpeakRussian) {
    // Without a loaded translation, translate() returns the English source text, so the checks
    // below would fail for a reason that has nothing to do with the program.
    ASSERT_TRUE(install_russian_qt_texts()) << "Qt's translations (qt6-translations-l10n) are installed";
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QString::fromUtf8("Отмена"));
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "Look in:"), QString::fromUtf8("Перейти к:"));
}
