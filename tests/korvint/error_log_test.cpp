/*
 * Follows a failure from error_text into the log file and on to the report box. Logging adds a
 * line with the time unless the last line already contains the text, and the report is queued for
 * the event loop, so a test sees it only after processEvents. The error text, the log path and the
 * clock are shared by the whole program, which is why the fixture sets them up and resets the
 * clock and path. RecordingDialogs stands in for the windows: it keeps what would be shown and
 * gives the prepared answers.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <sys/stat.h>

#include "korvint/error_log.h"
#include "korvint/text_store.h"
#include "platform/clock.h"
#include "tests/support/program_folder_fixture.h"
#include "tests/support/recording_dialogs.h"

using namespace korvint;
using testing_support::cp1251;
using testing_support::ProgramFolder;
using testing_support::RecordingDialogs;
using testing_support::write_bytes;

namespace {

class ErrorLog : public testing::Test {
protected:
    ErrorLog() {
        set_error_log_path(folder.file("Ошибки программы.txt"));
        // The text is global and would otherwise still hold what an earlier test left in it.
        error_text.clear();
        platform::install_clock(&clock);
    }
    ~ErrorLog() override {
        // The clock is a member of the fixture. This body runs before the members are destroyed,
        // so no pointer to a dead clock stays installed.
        platform::install_clock(nullptr);
        set_error_log_path("");
    }

    // Reads the file again on each call, so the checks see what was really written.
    TextList log() const {
        TextList lines;
        load_list(lines, error_log_path());
        return lines;
    }

    // A failure, and the event loop's next turn, on which its report comes.
    void fail(const std::string& utf8_text) {
        error_text = cp1251(utf8_text);
        log_error_and_report();
        QCoreApplication::processEvents();
    }

    ProgramFolder folder;
    RecordingDialogs dialogs;
    platform::SettableClock clock{platform::make_date_time(2026, 12, 15, 9, 5, 7)};
};

}  // namespace

TEST_F(ErrorLog, RepeatedFailureIsLoggedAndReportedOnce) {
    fail("procedure TForm2.Timer1Timer: <4> Деление на ноль");
    fail("procedure TForm2.Timer1Timer: <4> Деление на ноль");
    EXPECT_EQ(log(), (TextList{cp1251("procedure TForm2.Timer1Timer: <4> Деление на ноль (15.12.2026 09:05:07)")}));
    EXPECT_EQ(dialogs.messages.size(), 1u);

    fail("procedure Unit2.player: <2> Ошибка в player");
    // Only the last line is compared. The same text is a repeat above, but after the player line
    // it counts as new, which makes three lines and three reports.
    fail("procedure TForm2.Timer1Timer: <4> Деление на ноль");
    EXPECT_EQ(log().size(), 3u);
    EXPECT_EQ(dialogs.messages.size(), 3u);

    fail("<4> Деление");  // a text the last line holds is a repeat, even as a part of it
    EXPECT_EQ(log().size(), 3u);
}

TEST_F(ErrorLog, ReportComesAfterTheFailingProcedureHasReturned) {
    error_text = cp1251("procedure TForm2.Timer1Timer: <4> Деление на ноль");
    log_error_and_report();
    // Three calls leave two lines: the second repeats the first, and "another" is new. All three
    // happen before the event loop turns, so they share one report.
    log_error_and_report();
    error_text = "another";
    log_error_and_report();
    EXPECT_EQ(log().size(), 2u);
    EXPECT_TRUE(dialogs.messages.empty()) << "nothing waits for the box inside the procedure";
    QCoreApplication::processEvents();
    EXPECT_EQ(dialogs.messages.size(), 1u) << "requests made before the report opened give one report";
}

TEST_F(ErrorLog, LoggingWithoutReportShowsNothing) {
    error_text = cp1251("procedure TForm2.Timer3Timer: <7> Не может проигрыватель открыть файл: ?:\\a.mp3");
    // With false the line is written and no box is asked for.
    log_error(false);
    EXPECT_EQ(log().size(), 1u);
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(ErrorLog, ReportCountsTheWholeLog) {
    const struct {
        // The counts cover the three word forms: 1 takes the singular, 22 follows its last digit,
        // and 111 does not because it ends in 11.
        int lines;
        std::string begins;
    } cases[] = {{1, "В программе произошло 1 ошибка."}, {22, "В программе произошло 22 ошибки."},
                 {111, "В программе произошло 111 ошибок."}};
    for (const auto& c : cases) {
        // All the lines are alike, which shows that the report counts lines and not different
        // errors.
        save_list(TextList(static_cast<size_t>(c.lines), "x"), error_log_path());
        dialogs.messages.clear();
        show_error_report();
        ASSERT_EQ(dialogs.messages.size(), 1u);
        const MessageRequest& report = dialogs.messages[0];
        // rfind with position 0 can match only at the start, so this tests for a prefix.
        EXPECT_EQ(report.text.rfind(cp1251(c.begins), 0), 0u) << c.lines;
        EXPECT_EQ(report.caption, cp1251("Мелодроник: сообщение"));
        EXPECT_EQ(report.kind, 2);
        EXPECT_EQ(report.buttons[0], "OK");
        EXPECT_EQ(report.buttons[1], cp1251("Ошибки"));
    }
    // The list was cleared on each round, so it now holds the report of the last case. Its lines
    // are parted by a bare "\r", and the log is named by its native path so that the user can find
    // the file.
    EXPECT_EQ(dialogs.messages[0].text,
              cp1251("В программе произошло 111 ошибок.\rСообщите автору этой программы команде Мелодроника (или "
                     "отправьте ему файл \"") +
                  cp1251((folder.native() / "Ошибки программы.txt").string()) +
                  cp1251("\").\r\rКнопка \"Ошибки\" - посмотреть какие ошибки допустила программа."));
}

TEST_F(ErrorLog, ErrorsButtonOpensTheErrorListAndOkDoesNot) {
    fail("a");
    EXPECT_TRUE(dialogs.error_lists.empty());
    // Answers the next box with its second button, "Ошибки". The report shown by fail() above had
    // no such answer and opened no list.
    dialogs.answers = {2};
    show_error_report();
    ASSERT_EQ(dialogs.error_lists.size(), 1u);
    EXPECT_EQ(dialogs.error_lists[0], log());
}

TEST_F(ErrorLog, EmptyOrMissingLogShowsNoReport) {
    // The log file does not exist yet here; the second call meets one that exists but is empty.
    show_error_report();
    save_list({}, error_log_path());
    show_error_report();
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(ErrorLog, FailureWhileTheReportIsOpenIsLoggedButNotReported) {
    bool nested = false;
    dialogs.while_showing = [&] {
        // The inner fail() turns the event loop too. The flag keeps this callback from failing
        // again should another box appear during that turn.
        if (nested) return;
        nested = true;
        fail("second failure");
    };
    // The outer report opens, and the second failure happens while it is showing. Both lines reach
    // the log, but there is only one box.
    fail("first failure");
    EXPECT_EQ(log().size(), 2u);
    EXPECT_EQ(dialogs.messages.size(), 1u);
    dialogs.while_showing = nullptr;
    fail("third failure");
    EXPECT_EQ(dialogs.messages.size(), 2u) << "a failure after the report closed shows a new one";
}

TEST(CountWords, WordAgreesWithTheNumber) {
    const std::string one = cp1251("ошибка"), few = cp1251("ошибки"), many = cp1251("ошибок");
    const struct {
        std::int64_t n;
        // A reference is enough because the three words are declared above and outlive the table.
        const std::string& word;
    } cases[] = {{0, many},  {5, many}, {11, many}, {12, many}, {14, many}, {111, many}, {112, many},
                 {1, one},   {21, one}, {101, one}, {2, few},   {3, few},   {4, few},    {22, few},
                 {104, few}, {-1, many}, {-2, many}};
    // The last digit decides, except for numbers ending in 11 to 14: 21 goes with the singular and
    // 104 with the form for few, while 11, 14 and 112 take the form for many. Zero and negative
    // numbers take that form too.
    for (const auto& c : cases) EXPECT_EQ(count_words(one, few, c.n, many), std::to_string(c.n) + " " + c.word);
}

TEST(ConversionMessages, TextsAreFilledInTheirOrder) {
    RecordingDialogs dialogs;
    report_integer_conversion_failure("99");
    // This message is queued as well, so it appears only after a turn of the event loop.
    QCoreApplication::processEvents();
    ASSERT_EQ(dialogs.messages.size(), 1u);
    const std::string& text = dialogs.messages[0].text;
    // The value is put in twice, once in the English sentence and once in its translation, so each
    // place must receive the right text.
    EXPECT_EQ(text.rfind(cp1251("Программа \"Мелодроник\" выдала ошибку:\r\n'99' is not a valid integer value.\r\n\r\n"
                                "Перевод ошибки:\r\nНе могу перевести '99'в целое число.\r\n\r\nВозможные причины:\r\n"
                                "- Неверно настроен формат"),
                         0),
              0u);
    EXPECT_NE(text.find(cp1251("удалите посторонные символы")), std::string::npos);
    EXPECT_NE(text.find(cp1251("охлаждения.\r\n\r\nС уважением, команда Мелодроника")), std::string::npos);
}

TEST(Notice, PlainBoxWithTheTitleForAnEmptyCaption) {
    RecordingDialogs dialogs;
    // Unlike the error report, a notice is shown at once; no turn of the event loop is needed
    // before it is recorded.
    show_notice("text");
    show_notice("text", "caption");
    ASSERT_EQ(dialogs.messages.size(), 2u);
    EXPECT_EQ(dialogs.messages[0].style, MessageStyle::notice);
    EXPECT_EQ(dialogs.messages[0].caption, cp1251("Мелодроник"));
    EXPECT_EQ(dialogs.messages[1].caption, "caption");
    EXPECT_EQ(dialogs.messages[1].buttons[0], "OK");
}

TEST_F(ErrorLog, LastingFailureIsLoggedOnceAnHourPerKeyWithoutReport) {
    // Set to something other than the logged texts, so that the check in the lambda notices if the
    // call leaves its own text behind.
    error_text = "step";
    const auto fail_hourly = [](const std::string& key, const std::string& utf8_text) {
        log_error_hourly(key, cp1251(utf8_text));
        EXPECT_EQ(error_text, "step") << "the caller's step is kept";
    };
    fail_hourly("C:\\a.txt", "нельзя записать a");
    fail_hourly("C:\\b.txt", "нельзя записать b");
    fail_hourly("C:\\a.txt", "нельзя записать a");  // the same key within the hour: nothing
    // One second short of an hour. The text differs this time, but the key is the same, and the
    // key alone decides, so nothing is added.
    clock.advance_seconds(3599);
    fail_hourly("C:\\a.txt", "нельзя записать a снова");
    EXPECT_EQ(log().size(), 2u);
    // Now 3601 seconds have passed since the key was last logged, and the line is written.
    clock.advance_seconds(2);
    fail_hourly("C:\\a.txt", "нельзя записать a снова");
    EXPECT_EQ(log().size(), 3u);
    // The clock now stands before the time last noted for the key. If the negative difference
    // counted as less than an hour, the key would stay silent until the clock had caught up.
    clock.advance_seconds(-7200);  // a clock set back does not silence the key
    fail_hourly("C:\\a.txt", "нельзя записать a опять");
    EXPECT_EQ(log().size(), 4u);
    EXPECT_TRUE(dialogs.messages.empty());
}

// A line is appended: what the log held stays as it was, and a last line without its line end (edited by
// hand) gets one first.
TEST_F(ErrorLog, LineIsAppendedToTheLogAsItStands) {
    const auto native = folder.native() / "Ошибки программы.txt";
    testing_support::write_bytes(native, "first\r\nsecond");
    // Keeps the file's inode number. A file written anew and renamed into place would have another
    // one, even with the same content.
    struct stat before {};
    ::stat(native.c_str(), &before);
    fail("third");
    // The repeat is recognised against the line just appended, so the expected content holds
    // "third" only once.
    fail("third");
    struct stat after {};
    ::stat(native.c_str(), &after);
    EXPECT_EQ(testing_support::read_bytes(native), "first\r\nsecond\r\nthird (15.12.2026 09:05:07)\r\n");
    EXPECT_EQ(before.st_ino, after.st_ino) << "the file was added to, not replaced";
}
