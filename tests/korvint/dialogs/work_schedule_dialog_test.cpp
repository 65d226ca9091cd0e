/*
 * Tests the editor of the weekly working hours against a real schedule file in a ProgramFolder.
 * The file is written before the WorkScheduleDialog is made, so the day fields already show its
 * times. Typing into a field updates the message label, and OK either refuses with that message or
 * writes the days back to the file. MayWorkNow then judges the clock's time by the saved hours.
 */
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include "korvint/dialogs/work_schedule_dialog.h"
#include "korvint/text_store.h"
#include "platform/clock.h"
#include "tests/support/program_folder_fixture.h"

using namespace korvint;
using testing_support::cp1251;
using testing_support::ProgramFolder;
using testing_support::read_bytes;
using testing_support::write_bytes;

namespace {

class Editor : public testing::Test {
protected:
    // The order matters: the dialog is held by a pointer so that it can be made after the file
    // exists. The day's tag is in upper case on purpose, because a later test checks that this
    // line is found and replaced.
    Editor() {
        write_bytes(folder.native() / "График работы.txt",
                    cp1251("# comment\r\n<ПН время=\"08.00-13.00; 14.00-20.00\">\r\n"));
        schedule = std::make_unique<WorkScheduleDialog>();
    }

    QLineEdit* day(int number) { return schedule->editor().findChild<QLineEdit*>(QString("DayEdit%1").arg(number)); }
    QLabel* message() { return schedule->editor().findChild<QLabel*>("MessageLabel"); }
    QPushButton* ok() { return schedule->editor().findChild<QPushButton*>("OKButton"); }

    // Types a day's text into its field as a user would, after clearing it.
    void type(int number, const QString& text) {
        day(number)->setFocus();
        day(number)->selectAll();
        QTest::keyClick(day(number), Qt::Key_Delete);
        // An input mask has fixed places, so typing must begin at the first one. The mask supplies
        // dots and dashes, and callers pass digits only: "09002500" becomes 09.00-25.00.
        day(number)->home(false);
        QTest::keyClicks(day(number), text);
    }

    std::string file() { return read_bytes(folder.native() / "График работы.txt"); }

    // Declared before the dialog and therefore destroyed after it, so the folder is there for the
    // dialog's whole life.
    ProgramFolder folder;
    std::unique_ptr<WorkScheduleDialog> schedule;
};

}  // namespace

TEST_F(Editor, LaidOutAsSevenMaskedDaysAndAnOkButton) {
    QDialog& editor = schedule->editor();
    EXPECT_EQ(editor.width(), 428);
    EXPECT_EQ(editor.height(), 180 + 25 + 8);
    EXPECT_EQ(editor.windowTitle(), QString::fromUtf8("График работы программы \"Мелодроник\""));
    for (int number = 1; number <= 7; ++number) {
        ASSERT_NE(day(number), nullptr);
        // The fields are 24 apart: day 1 is at y = 8 and day 7 at 152, which leaves room for OK at
        // 180.
        EXPECT_EQ(day(number)->geometry().topLeft(), QPoint(32, number * 24 - 16));
        EXPECT_EQ(day(number)->width(), 388);
    }
    EXPECT_EQ(ok()->geometry(), QRect(428 - 75 - 8, 180, 75, 25));
    EXPECT_EQ(message()->pos(), QPoint(8, 192));
    // The "; " between two periods in the file appears as ", " in the field, and places not filled
    // in show as underscores.
    EXPECT_TRUE(day(1)->displayText().startsWith("08.00-13.00, 14.00-20.00, __.__-__.__")) << day(1)->displayText().toStdString();
    EXPECT_TRUE(day(2)->displayText().startsWith("__.__-__.__, __.__"));
}

TEST_F(Editor, FaultyTimeBlocksTheSaveOfAllDays) {
    const std::string before = file();
    type(3, "09002500");
    EXPECT_EQ(message()->text(), QString::fromUtf8("\"25.00\" - неверно записаны часы!"));
    // One faulty day is enough to stop the save for all seven: OK adds a demand to the message and
    // the file stays byte for byte as it was.
    QTest::mouseClick(ok(), Qt::LeftButton);
    EXPECT_EQ(message()->text(), QString::fromUtf8("\"25.00\" - неверно записаны часы! Исправьте!"));
    EXPECT_EQ(file(), before);
}

TEST_F(Editor, ValidEditIsSavedInPlaceAndTakesEffect) {
    platform::SettableClock clock(platform::make_date_time(2026, 12, 14, 21, 0));  // a Monday
    platform::install_clock(&clock);
    // Monday's stored hours end at 20.00, so 21:00 lies outside them until the edit is saved.
    EXPECT_FALSE(schedule->MayWorkNow());
    // Six digits fill 08.00-22 and leave the last minutes blank. That is accepted, the blanks are
    // stored, and 21:00 now falls within the hours.
    type(1, "080022");
    EXPECT_EQ(message()->text(), "");
    QTest::mouseClick(ok(), Qt::LeftButton);
    TextList lines;
    load_list(lines, folder.file("График работы.txt"));
    // The comment line stays first and the seven days follow; days that had no line are added with
    // an empty time.
    ASSERT_EQ(lines.size(), 8u);
    EXPECT_EQ(lines[0], "# comment");
    EXPECT_EQ(lines[1], cp1251("<пн время=\"08.00-22.  \">")) << "the upper-case line is rewritten in its place";
    EXPECT_EQ(lines[2], cp1251("<вт время=\"\">"));
    EXPECT_EQ(lines[7], cp1251("<вс время=\"\">"));
    EXPECT_TRUE(schedule->MayWorkNow());
    // The clock is a local object, so it must be uninstalled before the test ends.
    platform::install_clock(nullptr);
}

TEST(EditorField, StoredTextWithBlanksComesBackUnchanged) {
    ProgramFolder folder;
    write_bytes(folder.native() / "График работы.txt", cp1251("<пн время=\"8 .  -20.00; 09.00-10.00\">\r\n"));
    WorkScheduleDialog schedule;
    // Nothing is typed before OK, so the line passes through the masked field and back. The
    // one-digit hour and the blank minutes must keep their places.
    QTest::mouseClick(schedule.editor().findChild<QPushButton*>("OKButton"), Qt::LeftButton);
    TextList lines;
    load_list(lines, folder.file("График работы.txt"));
    EXPECT_EQ(get_line(lines, 0), cp1251("<пн время=\"8 .  -20.00; 09.00-10.00\">"));
}
