/*
 * The tests open message boxes through RecordingDialogs, which notes the captions, buttons and
 * kind that would be shown and returns queued button numbers. They cover how empty button captions
 * are closed up and what a box requested during another one returns. A result of 3 from ask_yes_no
 * means that no box was shown.
 */
#include <gtest/gtest.h>

#include "korvint/message_box.h"
#include "tests/support/program_folder_fixture.h"
#include "tests/support/recording_dialogs.h"

using namespace korvint;
using testing_support::cp1251;
using testing_support::RecordingDialogs;

TEST(MessageBox, ButtonCaptionsMoveUpSoThereIsAlwaysAFirstButton) {
    RecordingDialogs dialogs;
    const struct {
        // Captions keep their order as they close up: "A", "", "C" becomes "A", "C", "". With none
        // given, the first button gets a single blank.
        std::array<std::string, 3> given, shown;
    } cases[] = {
        {{"OK", "", ""}, {"OK", "", ""}},
        {{"", "", "C"}, {"C", "", ""}},
        {{"A", "", "C"}, {"A", "C", ""}},
        {{"", "B", "C"}, {"B", "C", ""}},
        {{"", "", ""}, {" ", "", ""}},
    };
    for (const auto& c : cases) {
        sound_message_box("", "text", c.given[0], c.given[1], c.given[2], 4);
        EXPECT_EQ(dialogs.messages.back().buttons, c.shown) << c.given[0] << "|" << c.given[1] << "|" << c.given[2];
    }
    EXPECT_EQ(dialogs.messages.back().caption, cp1251("Мелодроник"));
}

TEST(MessageBox, SecondBoxWhileOneIsOpenGivesThreeAtOnce) {
    RecordingDialogs dialogs;
    int inner = 0;
    dialogs.while_showing = [&] {
        // Asks once, while the outer box is open; 0 means not asked yet.
        if (inner == 0) inner = ask_yes_no("", "inner");
    };
    dialogs.answers = {1};
    EXPECT_EQ(info_box("", "outer"), 1);
    EXPECT_EQ(inner, 3);
    EXPECT_EQ(dialogs.messages.size(), 1u);
    dialogs.while_showing = nullptr;
    dialogs.answers = {2};
    EXPECT_EQ(ask_yes_no("", "again"), 2) << "the guard is released when the box closes";
    EXPECT_EQ(dialogs.messages.back().buttons[0], cp1251("Да"));
    EXPECT_EQ(dialogs.messages.back().kind, 3);
}
