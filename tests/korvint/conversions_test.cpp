/*
 * Checks the conversions between text and numbers: reading whole and real numbers out of untidy
 * text, and writing reals, percentages and sizes to an asked length. Several tests are run under
 * both decimal separators. The separator and the clock are global settings, so a test that changes
 * one resets it at its end. A failed conversion gives 0 and queues a message, which reaches the
 * recording dialogs only through processEvents.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>

#include <algorithm>

#include "korvint/conversions.h"
#include "platform/clock.h"
#include "platform/cp1251.h"
#include "platform/locale_seam.h"
#include "tests/support/recording_dialogs.h"

using namespace korvint;
using testing_support::RecordingDialogs;
using platform::cp1251;

namespace {

// Runs a check once with "," and once with "." as the system's decimal separator.
template <typename Check>
void with_each_separator(Check check) {
    for (char separator : {',', '.'}) {
        platform::set_decimal_separator(separator);
        check(separator);
    }
    platform::set_decimal_separator(0);
}

}  // namespace

TEST(Conversions, SafeIntReadsWhatIsLeftOfTheDigits) {
    RecordingDialogs dialogs;
    // A minus counts only ahead of the first digit, and only once: "--5" gives -5, but "1-2" gives
    // 12. Text without digits gives 0, and both ends of the 64-bit range still fit.
    const struct {
        std::string text;
        std::int64_t value;
    } cases[] = {
        {"", 0},          {"   ", 0},     {"-", 0},       {"abc", 0},           {"1-2", 12},
        {"--5", -5},      {"12 345", 12345}, {"-42", -42}, {"4356789|", 4356789}, {"x9y8", 98},
        {"9223372036854775807", 9223372036854775807}, {"-9223372036854775808", INT64_MIN},
    };
    for (const auto& c : cases) EXPECT_EQ(safe_int(c.text), c.value) << c.text;
    EXPECT_TRUE(dialogs.messages.empty());
}

// The value may stand in a file that a tick reads twenty times a second: the message never opens inside the
// conversion but on the event loop's next turn, one box at a time, and once an hour for a value.
TEST(Conversions, SafeIntOfTooManyDigitsGivesZeroAndItsMessageComesFromTheEventLoopOnceAnHour) {
    RecordingDialogs dialogs;
    platform::SettableClock clock(platform::make_date_time(2026, 12, 15, 12));
    platform::install_clock(&clock);
    const auto shown = [&](const std::string& value) {
        return std::count_if(dialogs.messages.begin(), dialogs.messages.end(), [&](const MessageRequest& message) {
            return message.text.find("'" + value + "' is not a valid integer value.") != std::string::npos;
        });
    };
    const std::string other = "-98765432109876543210";
    // Runs while the first box is open: the nested processEvents gives the second request its
    // chance to open a box, and it must not.
    dialogs.while_showing = [&] {
        EXPECT_EQ(safe_int(other), 0);  // another value, read while the box is open
        QCoreApplication::processEvents();
    };
    EXPECT_EQ(safe_int("1234567890123456789012345"), 0);
    EXPECT_TRUE(dialogs.messages.empty()) << "no box inside the conversion";
    QCoreApplication::processEvents();
    ASSERT_EQ(dialogs.messages.size(), 1u) << "one box at a time: the other value's request is dropped";
    EXPECT_EQ(dialogs.messages[0].style, MessageStyle::error);
    EXPECT_EQ(shown("1234567890123456789012345"), 1);

    dialogs.while_showing = nullptr;
    // The dropped request did not use up the other value's hour, so that value gets its box now.
    // 9223372036854775808 is one above the largest 64-bit integer.
    for (const std::string& value : {other, std::string("9223372036854775808"), std::string("1234567890123456789012345")}) {
        EXPECT_EQ(safe_int(value), 0);
        QCoreApplication::processEvents();
    }
    EXPECT_EQ(shown(other), 1) << "read again once the box has closed";
    EXPECT_EQ(shown("9223372036854775808"), 1);
    EXPECT_EQ(shown("1234567890123456789012345"), 1) << "the same value within the hour";
    clock.advance_seconds(3601);
    EXPECT_EQ(safe_int("1234567890123456789012345"), 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(shown("1234567890123456789012345"), 2) << "an hour later";
    platform::install_clock(nullptr);
}

TEST(Conversions, CleanNumberTextKeepsOneSeparatorInside) {
    with_each_separator([](char s) {
        const std::string sep(1, s);
        // A separator stays only between digits, and only the first one: with a comma "1,2,3"
        // becomes "1,23", while ",5" and "5," both become "5". When nothing is left the result is
        // "0".
        const struct {
            std::string text, cleaned;
        } cases[] = {
            {"1" + sep + "5", "1" + sep + "5"},
            {sep + "5", "5"},
            {"-" + sep + "5", "-5"},
            {"5" + sep, "5"},
            {"1" + sep + "2" + sep + "3", "1" + sep + "23"},
            {"a-1-2", "-12"},
            {sep, "0"},
            {"", "0"},
        };
        for (const auto& c : cases) EXPECT_EQ(clean_number_text(c.text, "0123456789-.,"), c.cleaned) << c.text;
    });
}

TEST(Conversions, SafeFloatReadsCommaAndPointOnEitherSystem) {
    RecordingDialogs dialogs;
    with_each_separator([](char separator) {
        // Comma and point are both read as the separator, whatever the system uses. The second one
        // in "1.5,7" is dropped, giving 1.57, and an "e" without digits before it is dropped too,
        // so "e5" is 5. 1e-400 is too small for a double and becomes 0 without a message.
        const struct {
            std::string text;
            double value;
        } cases[] = {
            {"1.5", 1.5}, {"1,5", 1.5},     {",5", 5},      {"1.5,7", 1.57}, {"2,5e2", 250},
            {"2.5E-1", 0.25}, {"e5", 5},    {" -3 ", -3},  {"", 0},         {"46371,5", 46371.5},
            {"abc", 0},   {"1e-400", 0},
        };
        for (const auto& c : cases) EXPECT_DOUBLE_EQ(safe_float(c.text), c.value) << c.text << " with " << separator;
    });
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST(Conversions, SafeFloatFailuresShowTheRealNumberMessage) {
    RecordingDialogs dialogs;
    platform::set_decimal_separator(',');
    // Too large for a double: this gives 0 with a message, while a value too small gives 0 without
    // one.
    EXPECT_EQ(safe_float("1e999"), 0);
    QCoreApplication::processEvents();
    platform::set_decimal_separator('/');  // a system whose separator is neither comma nor point
    EXPECT_EQ(safe_float("1.5"), 0);
    EXPECT_DOUBLE_EQ(safe_float("15"), 15);
    // The separator is reset before the second message opens, yet its text still names "/", so the
    // text is composed during the conversion.
    platform::set_decimal_separator(0);
    QCoreApplication::processEvents();
    ASSERT_EQ(dialogs.messages.size(), 2u);
    EXPECT_NE(dialogs.messages[1].text.find("'1.5' is not a valid floating point value."), std::string::npos);
    EXPECT_NE(dialogs.messages[1].text.find(": '/'."), std::string::npos);
}

TEST(Conversions, FloatTextReadsBackToTheSameValue) {
    with_each_separator([](char s) {
        EXPECT_EQ(float_text(46371.5), "46371" + std::string(1, s) + "5");
        // The tolerance is relative, as a double keeps about 16 significant digits at any size:
        // near 46371 it is about 5e-10.
        for (double value : {46371.123456789, 0.25, -3.0, 1e-7, 12345678901234567.0}) {
            EXPECT_NEAR(safe_float(float_text(value)), value, std::abs(value) * 1e-14) << float_text(value);
        }
    });
}

TEST(Conversions, PercentTextHasTheAskedLength) {
    with_each_separator([](char s) {
        const std::string sep(1, s);
        // The length counts digits, separator and minus but not the percent sign, and the decimals
        // fill what the integer part leaves: 5.5 in 5 characters is "5.500", while -2.25 keeps two
        // decimals.
        EXPECT_EQ(percent_text(12.3456, 5), "12" + sep + "35%");
        EXPECT_EQ(percent_text(5.5, 5), "5" + sep + "500%");
        EXPECT_EQ(percent_text(100, 5), "100" + sep + "0%");
        EXPECT_EQ(percent_text(12345, 3), "12345%") << "a length below the integer part's leaves no decimals";
        EXPECT_EQ(percent_text(-2.25, 5), "-2" + sep + "25%");
        EXPECT_EQ(percent_of(5, 1, 3), "33" + sep + "33%");
        // A whole of 0 gives 0 percent instead of a division by zero.
        EXPECT_EQ(percent_of(5, 7, 0), "0" + sep + "000%");
    });
}

TEST(Conversions, SizeTextInTheLargestUnitReached) {
    with_each_separator([](char s) {
        const std::string sep(1, s);
        // The unit changes at 1000 but the division is by 1024: 999 stays 999.0, while 1000
        // becomes 1000 / 1024 = 0.977 of the next unit. In 3 characters 123456 / 1024 = 120.56 is
        // rounded to 121. Family 9 yields no unit, so the number stands alone.
        const struct {
            int characters, family;
            std::int64_t value;
            const char* text;
        } cases[] = {
            {5, 3, 500, "500.0 Б"},          {5, 3, 999, "999.0 Б"},       {5, 3, 1000, "0.977 КБ"},
            {5, 3, 1023, "0.999 КБ"},        {5, 3, 3500000, "3.338 МБ"},   {5, 4, 5000000000, "4.657 Гбайт"},
            {5, 2, 20000, "19.53 Кбит"},     {5, 1, 7, "7.000 б"},          {5, 9, 7, "7.000"},
            {3, 3, 123456, "121 КБ"},        {5, 3, -5, "-5.00 Б"},
        };
        for (const auto& c : cases) {
            std::string expected = cp1251(c.text);
            std::replace(expected.begin(), expected.end(), '.', s);
            EXPECT_EQ(size_text(c.characters, c.family, c.value), expected) << c.text << " " << sep;
        }
    });
}

TEST(Conversions, SmallNumericHelpers) {
    // 50 / 200 * 180000 = 45000; a zero second argument gives 0.
    EXPECT_DOUBLE_EQ(proportion(50, 200, 180000), 45000);
    EXPECT_DOUBLE_EQ(proportion(50, 0, 180000), 0);
    EXPECT_EQ(max_of({3, -1, 7}), 7);
    EXPECT_EQ(min_of({3, -1, 7}), -1);
    EXPECT_DOUBLE_EQ(min_of_reals({2.5, 0.5}), 0.5);
    // The space inside "2 2" is dropped, so it counts as 22, which takes the second of the three
    // word forms.
    EXPECT_EQ(count_words_of_text("2 2", "a", "b", "c"), "22 b");
}
