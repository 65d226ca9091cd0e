/*
 * Checks the layout of the "about" window by building it from given texts and measuring its
 * children. Values and buttons are found by object name, captions by their text. Where a position
 * or width depends on the font, it is compared with the measured labels and not with a fixed
 * number. The last test presses a button and looks at the window it opens.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QPushButton>
#include <QTimer>

#include "korvint/dialogs/about_box.h"
#include "korvint/dialogs/widget_text.h"
#include "platform/cp1251.h"

using namespace korvint;
using platform::cp1251;

namespace {

// The window's texts in UTF-8; build turns them into Windows-1251. The pointers own nothing, so a
// std::string behind one must outlive the call to build.
struct Box {
    const char* name;
    const char* description;
    const char* version;
    const char* created;
    const char* changed;
};

const Box notepad{"Блокнот", "Это подпрограмма, входящая в компект основных программ", "1.2.1", "14.07.2015",
                  "01.04.2018"};

std::unique_ptr<QDialog> build(const Box& box) {
    return build_about_box(cp1251(box.name), cp1251(box.description), cp1251(box.version), cp1251(box.created),
                           cp1251(box.changed));
}

QStringList texts_of(const QDialog& dialog) {
    QStringList texts;
    for (const QLabel* label : dialog.findChildren<QLabel*>()) texts << label->text();
    return texts;
}

// Returns null when no label has exactly this text, so a caller must check the result before using
// it.
const QLabel* caption_of(const QDialog& dialog, const char* text) {
    for (const QLabel* label : dialog.findChildren<QLabel*>()) {
        if (label->text() == QString::fromUtf8(text)) return label;
    }
    return nullptr;
}

// The x of the label's right edge, from which the expected window width is worked out. The dialog
// must have a label of this name.
int right_of(const QDialog& dialog, const char* label) {
    const QLabel* found = dialog.findChild<QLabel*>(label);
    return found->x() + found->width();
}

}  // namespace

TEST(AboutBox, RowsWithAValueAreShownAtTheirPlaces) {
    const auto box = build(notepad);
    EXPECT_EQ(box->windowTitle(), QString::fromUtf8("О программе \"Блокнот\""));
    EXPECT_EQ(box->findChild<QLabel*>("Title")->pos(), QPoint(8, 8));
    const struct {
        const char* value;
        int x;
        const char* caption;
    } rows[] = {{"Description", 8, nullptr},       {"Version", 100, "Версия:"},
                {"CreationDate", 100, "Дата создания:"}, {"ChangeDate", 100, "Дата изменения:"},
                {"Email", 45, "E-mail:"},             {"Site", 45, "Сайт:"},
                {"Author", 132, "Автор этой программы:"}};
    // Each value must lie lower than the one before; starting from 0, the first only has to lie
    // below the window's top edge.
    int top = 0;
    for (const auto& row : rows) {
        const QLabel* value = box->findChild<QLabel*>(row.value);
        ASSERT_NE(value, nullptr) << row.value;
        EXPECT_GT(value->y(), top) << row.value << " lies under the row before";
        top = value->y();
        if (!row.caption) {
            EXPECT_EQ(value->x(), row.x);
            continue;
        }
        // With a "Version" caption 100 pixels wide the value starts at 8 + 100 + 4 = 112 instead
        // of 100; a narrow caption leaves it in its column.
        const QLabel* caption = caption_of(*box, row.caption);
        ASSERT_NE(caption, nullptr) << row.caption;
        EXPECT_EQ(caption->pos(), QPoint(8, value->y())) << row.caption;
        // At its place, unless the caption is wider in this font: then 4 pixels after it.
        EXPECT_EQ(value->x(), std::max(row.x, caption->x() + caption->width() + 4)) << row.value;
    }
    EXPECT_EQ(box->findChild<QLabel*>("Author")->text(), QString::fromUtf8("команда Мелодроника"));
    EXPECT_EQ(box->findChild<QLabel*>("Email")->text().count('\n'), 1) << "two addresses on two lines";
}

TEST(AboutBox, EmptyDescriptionAndDatesLeaveTheirRowsOut) {
    const auto box = build({"Блокнот", "", "", "", ""});
    EXPECT_EQ(box->windowTitle(), QString::fromUtf8("О программе \"Блокнот\""));
    for (const char* absent : {"Description", "Version", "CreationDate", "ChangeDate"}) {
        EXPECT_EQ(box->findChild<QLabel*>(absent), nullptr) << absent;
    }
    // The captions must go together with their values, or a bare "Версия:" would stay behind.
    for (const char* absent : {"Версия:", "Дата создания:", "Дата изменения:"}) {
        EXPECT_FALSE(texts_of(*box).contains(QString::fromUtf8(absent))) << absent;
    }
    EXPECT_TRUE(texts_of(*box).contains(QString::fromUtf8("Мои координаты:")));
}

TEST(AboutBox, WidthFollowsTheWidestValueButNeverLessThanTheTitle) {
    // 120 digits make the version by far the widest text, so that it sets the window's width.
    const std::string long_version(120, '9');
    const auto by_version = build({"Блокнот", "", long_version.c_str(), "", ""});
    EXPECT_EQ(by_version->width(), right_of(*by_version, "Version") + 8);
    const auto by_title = build({"Очень, очень длинное название программы", "", "1", "", ""});
    // The title starts at x 8 and keeps 8 pixels free on its right, which makes the 16.
    EXPECT_EQ(by_title->width(), by_title->findChild<QLabel*>("Title")->width() + 16);
    const auto by_description = build(notepad);
    EXPECT_EQ(by_description->width(), right_of(*by_description, "Description") + 8);
}

TEST(AboutBox, ButtonsSitAtTheRightClearOfEveryText) {
    // The last two windows have few and short texts and so little room, where a button could most
    // easily cover a label or stick out.
    for (const Box& contents : {notepad, Box{"Блокнот", "", "", "", ""}, Box{"Б", "", "1", "", ""}}) {
        const auto box = build(contents);
        const QPushButton* ok = box->findChild<QPushButton*>("OKButton");
        const QPushButton* photo = box->findChild<QPushButton*>("PhotoButton");
        EXPECT_EQ(ok->x() + ok->width() + 8, box->width()) << contents.name << contents.description;
        EXPECT_EQ(photo->x(), ok->x());
        EXPECT_EQ(photo->y() + photo->height() + 8, ok->y());
        EXPECT_LE(ok->y() + ok->height(), box->height());
        for (const QLabel* label : box->findChildren<QLabel*>()) {
            EXPECT_FALSE(label->geometry().intersects(ok->geometry())) << label->text().toStdString();
            EXPECT_FALSE(label->geometry().intersects(photo->geometry())) << label->text().toStdString();
            EXPECT_LE(label->x() + label->width(), box->width()) << label->text().toStdString();
            EXPECT_LE(label->y() + label->height(), box->height()) << label->text().toStdString();
        }
    }
}

TEST(AboutBox, PhotoButtonShowsThePhotoWindow) {
    const auto box = build(notepad);
    QString caption;
    QSize size;
    // The click returns only once the photo window is closed, so the timer is set beforehand: it
    // fires inside that window's event loop, notes the caption and size, and closes it. Without
    // the close the test would hang.
    QTimer::singleShot(0, [&] {
        QWidget* window = QApplication::activeModalWidget();
        caption = window->windowTitle();
        size = window->size();
        window->close();
    });
    box->findChild<QPushButton*>("PhotoButton")->click();
    EXPECT_EQ(caption, QString::fromUtf8("Мое фото!"));
    EXPECT_EQ(size, QSize(205, 256));
}
