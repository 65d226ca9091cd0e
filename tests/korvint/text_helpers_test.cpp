/*
 * Pins down the edge cases of the small helpers for text fields, tags, wildcards, dates and window
 * positions, mostly as tables of input and expected result. Texts wrapped in cp1251() are
 * Windows-1251 bytes, so letter case must be folded for Cyrillic in that encoding too.
 */
#include <gtest/gtest.h>

#include "korvint/date_time_text.h"
#include "korvint/desktop.h"
#include "korvint/text_helpers.h"
#include "korvint/wildcard.h"
#include "platform/work_area.h"
#include "tests/support/program_folder_fixture.h"

using namespace korvint;
using testing_support::cp1251;

// Fields count from 1, and 0 is taken as 1. Two separators in a row enclose an empty field, which
// gives the same "" as a number past the last field.
TEST(TextHelpers, FieldOfSplitsAtTheSeparator) {
    EXPECT_EQ(field_of("4356789|215000", 1, '|'), "4356789");
    EXPECT_EQ(field_of("4356789|215000", 2, '|'), "215000");
    EXPECT_EQ(field_of("4356789|215000", 3, '|'), "");
    EXPECT_EQ(field_of("a|b", 0, '|'), "a");
    EXPECT_EQ(field_of("a||c", 2, '|'), "");
    EXPECT_EQ(field_of("a||c", 3, '|'), "c");
    EXPECT_EQ(field_of("", 1, '|'), "");
}

TEST(TextHelpers, TrimCharAndSets) {
    // Only spaces are trimmed: the tab stays and shields what stands before it.
    EXPECT_EQ(trim_blanks("  a b \t "), "a b \t");
    EXPECT_EQ(trim_blanks("   "), "");
    EXPECT_EQ(char_at("abc", 0), 'a');
    // Positions count from 1, with 0 read as 1; past the end comes a NUL.
    EXPECT_EQ(char_at("abc", 3), 'c');
    EXPECT_EQ(char_at("abc", 4), '\0');
    EXPECT_TRUE(value_in_set(3, {1, 3}));
    EXPECT_FALSE(value_in_set(2, {}));
    EXPECT_TRUE(equals_any("b", {"a", "b"}));
    EXPECT_FALSE(equals_any("B", {"a", "b"}));
    EXPECT_TRUE(contains_any("Список песен.txt", {"xyz", "песен"}));
    EXPECT_FALSE(contains_any("abc", {""}));
}

TEST(TextHelpers, TagsAndAttributes) {
    const std::string line = cp1251("<пн время=\"08.00-20.00\">");
    EXPECT_EQ(tag_position(cp1251("пн"), line), 1);
    // Positions count from 1 and 0 means not found. The whole tag at 6 is preferred to "<bb>" at
    // 2, which merely begins with the name and is taken only when nothing better exists.
    EXPECT_EQ(tag_position("b", "x<bb><b y>"), 6);
    EXPECT_EQ(tag_position("b", "x<bb>"), 2);
    EXPECT_EQ(tag_position("b", "x"), 0);
    // Names match in any letter case, but blanks around "=" give an empty value. A wanted value
    // with no closing quote ends before "/>", whereas an unclosed quote in another attribute hides
    // nothing but yields "".
    const struct {
        std::string line, tag, attribute, value;
    } cases[] = {
        {line, cp1251("пн"), cp1251("время"), "08.00-20.00"},
        {cp1251("<ПН ВРЕМЯ=\"08.00-20.00\">"), cp1251("пн"), cp1251("время"), "08.00-20.00"},
        {cp1251("<пн время = \"08.00-20.00\">"), cp1251("пн"), cp1251("время"), ""},
        {"<a\tx='1 2' y=3>", "a", "y", "3"},
        {"<a x='1 2' y=3>", "a", "x", "1 2"},
        {"<a x=\"open/>rest", "a", "x", "open"},
        {"<a x=bare>", "a", "x", "bare"},
        {"<a y=\"1\">", "a", "x", ""},
        {"<a y=\"1>", "a", "x", ""},
        {"<b x=1>", "a", "x", ""},
    };
    for (const auto& c : cases) EXPECT_EQ(tag_attribute(c.line, c.tag, c.attribute), c.value) << c.line;
}

// A pattern without wildcards is found anywhere in the text, but a leading "?" ties it to the
// start: in "xabc" it takes "x", and "bc" then meets "ab". A trailing "?" may stand for no
// character.
TEST(Wildcard, MatchesAsTheRewritingWalkDecides) {
    const struct {
        std::string pattern, text;
        bool match;
    } cases[] = {
        {"song", "My SONG.mp3", true},
        {"song", "sonnet", false},
        {"", "anything", true},
        {"a*c", "abc", true},
        {"a*c", "xxabcxx", true},
        {"?bc", "abc", true},
        {"?bc", "abcd", true},
        {"?bc", "xabc", false},
        {"*a?c", "aabc", false},  // the "*" takes the first "a" and tries no later one
        {"abc?", "abc", true},
        {"*.mp3", "a.MP3", true},
        {"*.mp3", "a.wav", false},
        {cp1251("ёлка"), cp1251("ЁЛКА.mp3"), true},
    };
    for (const auto& c : cases) EXPECT_EQ(wildcard_match(c.pattern, c.text), c.match) << c.pattern << " / " << c.text;
}

TEST(DateTimeText, TextsOfAMoment) {
    const DateTime moment = platform::make_date_time(2026, 12, 13, 7, 5, 9);  // a Sunday
    EXPECT_EQ(stamp_text(moment), "13.12.2026 07:05:09");
    EXPECT_EQ(time_text(moment), "07:05:09");
    EXPECT_EQ(hour_of(moment), 7);
    EXPECT_EQ(minute_of(moment), 5);
    EXPECT_EQ(second_of(moment), 9);
    EXPECT_EQ(iso_weekday(moment), 7);
    EXPECT_EQ(weekday_tag(moment), cp1251("вс"));
    // Adding 1 moves on a whole day, from Sunday (7) to Monday (1); adding 6 gives Saturday.
    EXPECT_EQ(weekday_tag(moment + 1), cp1251("пн"));
    EXPECT_EQ(iso_weekday(moment + 6), 6);
}

TEST(Desktop, WindowsAreKeptInsideTheWorkArea) {
    // The area is left, top, width, height, so its right edge is 100 + 800 = 900, and a window 200
    // wide can start at 700 at most.
    platform::set_work_area_provider([] { return platform::WorkArea{100, 0, 800, 600}; });
    EXPECT_EQ(clamp_left_to_work_area(-50, 200), 100);
    EXPECT_EQ(clamp_left_to_work_area(850, 200), 700);
    EXPECT_EQ(clamp_left_to_work_area(300, 200), 300);
    EXPECT_EQ(clamp_left_to_work_area(300, 1000), 100) << "a window wider than the area starts at its left edge";
    EXPECT_EQ(clamp_top_to_work_area(550, 100), 500);
    platform::set_work_area_provider(nullptr);
}
