// The synchronization window driven by its controls while it is shown modally.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <cstdlib>
#include <functional>

#include "korvint/app_identity.h"
#include "korvint/path_text.h"
#include "korvint/registry.h"
#include "korvint/text_store.h"
#include "korvint/dialogs/widget_text.h"
#include "songlists/list_sync_window.h"
#include "tests/support/program_folder_fixture.h"
#include "tests/support/recording_dialogs.h"

using testing_support::cp1251;

namespace {

class SyncWindow : public testing::Test {
protected:
    SyncWindow() : target(folder.file("Список песен.txt")), source(folder.file("Другой список.txt")) {
        korvint::save_list({"+++?:\\a.mp3:>10|0", "?:\\b.mp3"}, target);
        korvint::save_list({"4-+?:\\A.mp3:>20|9000"}, source);
    }

    // Opens the window on the target and does the work while it is shown; the window closes afterwards.
    void while_open(songlists::ListSyncWindow& window, const std::function<void()>& work) {
        // Open() does not return until the window closes, so the work has to be queued before it.
        // The timer fires in the window's own event loop, and capturing by reference holds because
        // this function is still waiting in Open().
        QTimer::singleShot(0, &window, [&] {
            work();
            // Without this the modal loop would go on and the test would never end.
            window.reject();
        });
        window.Open(target);
    }

    testing_support::ProgramFolder folder;
    testing_support::RecordingDialogs dialogs;
    std::string target;
    std::string source;
};

// The buttons come in the order they were added to the group, so the index of a button is the
// meaning it stands for, from 0 for no data to 3 for the rating.
QList<QRadioButton*> items(const QWidget& window, int group) {
    return window.findChild<QGroupBox*>(QString("RadioGroup%1").arg(group))->findChildren<QRadioButton*>();
}

QString status(const QWidget& window) { return window.findChild<QLabel*>("Panel0")->text(); }

// Push buttons, check boxes and radio buttons are all QAbstractButton. Other controls, such as the
// line edit, give an empty caption and are then exempt from the test of the caption's size.
QString caption_of(const QWidget& control) {
    if (const auto* button = qobject_cast<const QAbstractButton*>(&control)) return button->text();
    if (const auto* label = qobject_cast<const QLabel*>(&control)) return label->text();
    if (const auto* group = qobject_cast<const QGroupBox*>(&control)) return group->title();
    return {};
}

// The controls of a parent lie inside it without covering each other, and each caption fits its control.
void expect_laid_out(const QWidget& parent) {
    // Geometry is relative to the direct parent, so nested controls are left out here; the
    // contents of each group box need a call of their own.
    const QList<QWidget*> controls = parent.findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    for (const QWidget* control : controls) {
        const QString caption = caption_of(*control);
        EXPECT_TRUE(parent.rect().contains(control->geometry())) << caption.toStdString();
        // For these controls the size hint covers the caption and any indicator, so both width and
        // height are checked. For others the needed width is the caption's plus 12 pixels, and the
        // needed height 0 leaves the height unchecked.
        const bool sized_by_caption = qobject_cast<const QLabel*>(control) || qobject_cast<const QCheckBox*>(control) ||
                                      qobject_cast<const QRadioButton*>(control);
        const QSize needed = sized_by_caption ? control->sizeHint()
                                              : QSize(control->fontMetrics().horizontalAdvance(caption) + 12, 0);
        if (!caption.isEmpty()) {
            EXPECT_LE(needed.width(), control->width()) << caption.toStdString();
            EXPECT_LE(needed.height(), control->height()) << caption.toStdString();
        }
        for (const QWidget* other : controls) {
            if (other != control) {
                // Controls may touch: QRect counts whole pixels, so neighbours without a common
                // pixel do not intersect.
                EXPECT_FALSE(control->geometry().intersects(other->geometry())) << caption.toStdString();
            }
        }
    }
}

}  // namespace

TEST_F(SyncWindow, LayoutAndTexts) {
    songlists::ListSyncWindow window;
    while_open(window, [&] {
        EXPECT_EQ(window.windowTitle(), QString::fromUtf8("Синхронизация списка песен"));
        EXPECT_EQ(window.size(), QSize(642, 194));
        // The current file is shown by its name alone, without the folder, although Open() was
        // given the full path.
        EXPECT_EQ(window.findChild<QLabel*>("Label1")->text(), QString::fromUtf8("Текущий файл:    Список песен.txt"));
        EXPECT_TRUE(window.findChild<QPushButton*>("Button2")->isDefault());
        for (int group = 1; group <= 3; ++group) {
            EXPECT_EQ(window.findChild<QGroupBox*>(QString("RadioGroup%1").arg(group))->title(),
                      QString::fromUtf8("%1-й символ:").arg(group));
            QStringList texts;
            for (const QRadioButton* item : items(window, group)) texts << item->text();
            EXPECT_EQ(texts, QString::fromUtf8("Нет данных|Разрешение на воспроизведение|Наличие файла на диске|Оценка песни").split('|'));
            // A fresh window starts with no data for each flag, so nothing is carried over until
            // the user chooses.
            EXPECT_TRUE(items(window, group)[0]->isChecked());
            expect_laid_out(*window.findChild<QGroupBox*>(QString("RadioGroup%1").arg(group)));
        }
        expect_laid_out(window);
        // With the variable set, the window's picture is also saved into that folder; otherwise
        // the test writes none.
        if (const char* folder_for_pictures = std::getenv("MELODRONIK_SCREENSHOTS")) {
            window.grab().save(QString::fromLocal8Bit(folder_for_pictures) + "/list_sync_window.png");
        }
    });
}

// Radio group k says what the k-th flag character of the source means; its items in order are nothing,
// permission, presence and rating.
TEST_F(SyncWindow, RunsWithWhatTheControlsSay) {
    // The source record is "4-+" with size 20 and duration 9000. In the second case its first
    // character goes to the second flag and its '-' to the first, which gives "-4+", and the size
    // 10 becomes 20. In the last case no flag is carried and the duration alone changes.
    const struct {
        int items[3];
        bool size;
        bool duration;
        const char* record;
    } cases[] = {
        {{3, 0, 0}, false, false, "++4?:\\a.mp3:>10|0"},
        {{2, 1, 0}, true, false, "-4+?:\\a.mp3:>20|0"},
        {{0, 0, 0}, false, true, "+++?:\\a.mp3:>10|9000"},
    };
    for (const auto& c : cases) {
        // Each case changes the target, so it is written anew; otherwise flags from the case
        // before would show in the result.
        korvint::save_list({"+++?:\\a.mp3:>10|0", "?:\\b.mp3"}, target);
        // Button1 asks for the source in a tree dialog, and this is the answer that dialog will
        // give.
        dialogs.tree_choices = {source};
        songlists::ListSyncWindow window;
        while_open(window, [&] {
            window.findChild<QPushButton*>("Button1")->click();
            // Groups are numbered from 1 in the window, the array from 0.
            for (int group = 1; group <= 3; ++group) items(window, group)[c.items[group - 1]]->click();
            if (c.size) window.findChild<QCheckBox*>("CheckBox1")->click();
            if (c.duration) window.findChild<QCheckBox*>("CheckBox2")->click();
            window.findChild<QPushButton*>("Button2")->click();
            EXPECT_EQ(status(window), QString::fromUtf8("Готово!"));
        });
        EXPECT_EQ(testing_support::list_lines(target), (korvint::TextList{c.record, "?:\\b.mp3"})) << c.record;
    }
    // One tree for each of the three windows, from its single click on Button1.
    ASSERT_EQ(dialogs.trees.size(), 3u);
    EXPECT_EQ(dialogs.trees[0].kinds, 7);
    EXPECT_EQ(dialogs.trees[0].caption, cp1251("Дерево папок или файлов"));
    EXPECT_EQ(dialogs.trees[0].root, "");
    EXPECT_TRUE(dialogs.messages.empty());
}

// The source file's name is kept for the next start of the program when a run starts; a refused run
// changes nothing.
TEST_F(SyncWindow, RefusalsChangeNothingAndARunRemembersTheSourceFile) {
    // Has to be written before the window is built, because the constructor already fills the edit
    // from it, as the last check of this test shows on a window that is never opened.
    korvint::program_registry_write("Unit7Edit1Text", source);
    const std::string missing = folder.file("Нет такого.txt");
    const korvint::TextList before = testing_support::list_lines(target);
    songlists::ListSyncWindow window;
    while_open(window, [&] {
        auto* edit = window.findChild<QLineEdit*>("Edit1");
        auto* run = window.findChild<QPushButton*>("Button2");
        EXPECT_EQ(korvint::typed_path(edit->text()), source);
        // A file is named but no parameter is chosen, which brings the first refusal. Next the
        // edit is emptied and a parameter chosen, which brings the second.
        edit->setText(korvint::to_widget_text(missing));
        run->click();
        edit->clear();
        window.findChild<QCheckBox*>("CheckBox1")->click();
        run->click();
        // Still the old name: neither refused run has stored the text of the edit.
        EXPECT_EQ(korvint::program_registry_read("Unit7Edit1Text"), source);
        EXPECT_EQ(status(window), "");
        // Now both conditions are met and the run starts. That the file does not exist is no
        // ground for refusal; it ends as done and its name is remembered.
        edit->setText(korvint::to_widget_text(missing));
        run->click();
        EXPECT_EQ(status(window), QString::fromUtf8("Готово!"));
    });
    // Stops the test if a message is absent, because both are indexed below.
    ASSERT_EQ(dialogs.messages.size(), 2u);
    EXPECT_EQ(dialogs.messages[0].text, cp1251("Выберите хотя бы один параметр для синхронизации!"));
    EXPECT_EQ(dialogs.messages[1].text, cp1251("Выберите файл для синхронизации!"));
    EXPECT_EQ(dialogs.messages[1].style, korvint::MessageStyle::notice);
    EXPECT_EQ(dialogs.messages[1].caption, korvint::application_title());
    EXPECT_EQ(testing_support::list_lines(target), before) << "a source that does not exist matches nothing";
    EXPECT_EQ(korvint::program_registry_read("Unit7Edit1Text"), missing);
    EXPECT_EQ(korvint::typed_path(songlists::ListSyncWindow().findChild<QLineEdit*>("Edit1")->text()), missing);
}

// The source file is shown and typed as a native path; the program keeps its drive path.
TEST_F(SyncWindow, TheSourceFileIsShownAndTakenNative) {
    // The same file as source, but in the form the operating system uses; source itself is the
    // drive path with backslashes.
    const QString native = QString::fromStdString((folder.native() / "Другой список.txt").string());
    korvint::program_registry_write("Unit7Edit1Text", source);
    dialogs.tree_choices = {source};
    songlists::ListSyncWindow window;
    while_open(window, [&] {
        auto* edit = window.findChild<QLineEdit*>("Edit1");
        EXPECT_EQ(edit->text(), native);
        // Emptied so that the text after the click must come from the tree's choice and not from
        // the registry.
        edit->clear();
        window.findChild<QPushButton*>("Button1")->click();
        EXPECT_EQ(edit->text(), native);
        edit->setText(native);
        // Item 3 is the rating, so the source's leading '4' lands in the third flag of the target.
        items(window, 1)[3]->click();
        window.findChild<QPushButton*>("Button2")->click();
    });
    EXPECT_EQ(testing_support::list_lines(target)[0], "++4?:\\a.mp3:>10|0");
    // The edit held the native path when the run started, so it was converted back before being
    // stored.
    EXPECT_EQ(korvint::program_registry_read("Unit7Edit1Text"), source);
}
