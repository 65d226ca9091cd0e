/*
 * The tests call the text, number and PIN dialogs while a RecordingDialogs object stands in for
 * the windows. A test queues what the user types in entries and which button is pressed in
 * answers, then calls the function and reads back the recorded prompts, defaults and messages.
 * Button numbers count from 1, and a missing entry (nullopt) means a cancelled dialog. The PIN
 * tests also share the global lock_pin, which is empty while the program is unlocked. Expected
 * Russian texts go through cp1251 because the program's strings are in that code page.
 */
#include <gtest/gtest.h>

#include "korvint/input_dialog.h"
#include "korvint/pin_lock.h"
#include "tests/support/program_folder_fixture.h"
#include "tests/support/recording_dialogs.h"

using namespace korvint;
using testing_support::cp1251;
using testing_support::RecordingDialogs;

TEST(InputDialog, NumbersAreReadTolerantly) {
    RecordingDialogs dialogs;
    const struct {
        std::optional<TextList> entry;
        // Digits are collected and other characters dropped, so "1-2" gives 12, while a minus in
        // front counts as the sign. With no digits at all the number is 0.
        int number;
    } cases[] = {{TextList{"12abc"}, 12}, {TextList{"1-2"}, 12}, {TextList{"-5"}, -5},
                 {TextList{"-"}, 0},      {TextList{""}, 0},     {std::nullopt, 0}};
    for (const auto& c : cases) {
        dialogs.entries = {c.entry};
        // 14 is just the text the field starts with: an empty or cancelled entry gives 0, not 14.
        EXPECT_EQ(input_number("", "", 14), c.number);
    }
    // The empty caption and prompt passed above were replaced by the standard ones.
    EXPECT_EQ(dialogs.inputs.back().prompts, (TextList{cp1251("Пожалуйста, введите число!")}));
    EXPECT_EQ(dialogs.inputs.back().defaults, (TextList{"14"}));
    EXPECT_EQ(dialogs.inputs.back().caption, cp1251("Мелодроник"));
}

TEST(InputDialog, FieldsAreTrimmedOfBlanksOnly) {
    RecordingDialogs dialogs;
    // A tab is no blank: " \tx " loses its outer spaces but keeps the tab.
    dialogs.entries = {TextList{"   "}, TextList{" \tx "}};
    EXPECT_EQ(input_text("", "?"), "");
    EXPECT_EQ(input_text("", "?"), "\tx");
    TextList result{"old"};
    dialogs.entries = {TextList{" a ", "b", ""}};
    input_fields("c", {"1", "2", "3"}, {"x", "y"}, {}, "", result);
    EXPECT_EQ(result, (TextList{"a", "b", ""}));
    EXPECT_EQ(dialogs.inputs.back().prompts.size(), 3u);
    // The one queued entry is used up, so this dialog counts as cancelled.
    input_fields("c", {"1"}, {}, {}, "", result);
    EXPECT_TRUE(result.empty()) << "a cancelled dialog empties the result";
}

TEST(InputDialog, SecondRequestWhileOneIsOpenGetsNothing) {
    RecordingDialogs dialogs;
    TextList inner{"untouched"};
    // The hook runs while the outer dialog is open and already recorded. The size check stops
    // endless nesting, should the inner dialog open after all.
    dialogs.while_showing = [&] {
        if (dialogs.inputs.size() == 1) input_fields("", {"inner"}, {}, {}, "", inner);
    };
    dialogs.entries = {TextList{"outer"}};
    EXPECT_EQ(input_text("", "outer"), "outer");
    // A refused request leaves the result as it was, unlike a cancelled one, which empties it.
    EXPECT_EQ(inner, (TextList{"untouched"}));
    EXPECT_EQ(dialogs.inputs.size(), 1u);
}

TEST(PinLock, LockNeedsTheSamePinTwiceAndUnlockTheExactPin) {
    RecordingDialogs dialogs;
    // The PIN is global and outlives a test, so a leftover must not decide this one.
    lock_pin.clear();
    dialogs.answers = {1};
    dialogs.entries = {TextList{"1234"}, TextList{"4321"}};
    EXPECT_FALSE(lock_program(""));
    EXPECT_EQ(dialogs.messages.back().text, cp1251("Пароли не совпали! Программа не заблокирована!"));
    EXPECT_TRUE(lock_pin.empty());
    EXPECT_EQ(dialogs.inputs[0].password_chars, "*");

    dialogs.answers = {1};
    // Both entries are trimmed before they are compared, so " abc " and "abc" match and "abc" is
    // stored.
    dialogs.entries = {TextList{" abc "}, TextList{"abc"}};
    EXPECT_TRUE(lock_program("extra"));
    EXPECT_EQ(lock_pin, "abc");
    EXPECT_EQ(dialogs.messages.back().text, cp1251("Программа заблокирована!") + "\rextra");

    dialogs.entries = {TextList{"ABC"}};
    EXPECT_FALSE(unlock_program()) << "letter case matters";
    dialogs.entries = {std::nullopt};
    EXPECT_FALSE(unlock_program()) << "a cancelled entry is a wrong PIN";
    EXPECT_EQ(dialogs.messages.back().text, cp1251("Пароль введен неверно! Программа не разблокирована!"));
    // The two wrong entries left the PIN in place, otherwise this one could not match.
    dialogs.entries = {TextList{"  abc"}};
    EXPECT_TRUE(unlock_program());
    EXPECT_TRUE(lock_pin.empty());
    EXPECT_EQ(dialogs.messages.back().text, cp1251("Программа разблокирована!"));
}

TEST(PinLock, RefusedQuestionOrEmptyEntryLocksNothing) {
    RecordingDialogs dialogs;
    lock_pin.clear();
    dialogs.answers = {2};
    EXPECT_FALSE(lock_program(""));
    EXPECT_TRUE(dialogs.inputs.empty());
    dialogs.answers = {1};
    dialogs.entries = {TextList{"1"}, std::nullopt};
    EXPECT_FALSE(lock_program(""));
    EXPECT_TRUE(lock_pin.empty());
    // The two messages are the questions of the two lock_program calls.
    EXPECT_EQ(dialogs.messages.size(), 2u) << "no message after a cancelled entry";
}

TEST(PinLock, LockedNoticeOffersTheExit) {
    RecordingDialogs dialogs;
    int exits = 0;
    // Answer 2 is the second button, buttons[1], which runs the exit callback; answer 1 just
    // closes the notice.
    dialogs.answers = {1, 2};
    show_locked_notice([&] { ++exits; });
    show_locked_notice([&] { ++exits; });
    EXPECT_EQ(exits, 1);
    EXPECT_EQ(dialogs.messages[0].buttons[1], cp1251("Выход"));
    EXPECT_EQ(dialogs.messages[0].kind, 3);
}
