/*
 * Checks the search of a song list by part of a name and by flags. The tests share one small list
 * whose records differ in flags and name, and compare the names found, already in name order. A
 * search returns names and records side by side, or nothing at all when its progress function
 * breaks it off.
 */
#include <gtest/gtest.h>

#include "songlists/song_search.h"

#include "tests/support/program_folder_fixture.h"

using namespace songlists;
using testing_support::cp1251;

namespace {

// The first flag "-" marks a forbidden song, the second a missing one, and the third is the
// rating. The last record has no flags and so counts as permitted, present and rated "+".
const korvint::TextList songs = {
    cp1251("+++?:\\Музыка\\Осенний Дождь.mp3:>1|2"),
    "-+1?:\\a\\song.wav:>1|2",
    "+-6?:\\a\\xabcx.mp3:>1|2",
    "--+?:\\a\\ac.mp3:>1|2",
    "",     // damaged lines: no song, never found
    "+-+",
    "?:\\a\\Track.WAV.mp3",
};

std::vector<std::string> names(const std::string& text, const SongFilter& filter = {}) {
    const auto found = search_songs(songs, text, filter, nullptr);
    // An abandoned search becomes a list with one odd name, so a comparison fails readably where
    // reading an empty result would not be allowed.
    return found ? found->names : std::vector<std::string>{"abandoned"};
}

}  // namespace

TEST(SongSearch, TheTextMatchesPartOfTheNameInAnyLetterCase) {
    const std::string rain = cp1251("Осенний Дождь.mp3");
    // "?" stands for exactly one character: "a?c" finds the "abc" in xabcx.mp3 but not ac.mp3. The
    // match may lie anywhere, so ".wav" finds Track.WAV.mp3 too. An empty text finds all five
    // songs and neither damaged line.
    const std::pair<std::string, std::vector<std::string>> cases[] = {
        {cp1251("дождь"), {rain}},
        {".wav", {"song.wav", "Track.WAV.mp3"}},
        {"a?c", {"xabcx.mp3"}},
        {"*.mp3", {rain, "ac.mp3", "Track.WAV.mp3", "xabcx.mp3"}},
        {"", {rain, "ac.mp3", "song.wav", "Track.WAV.mp3", "xabcx.mp3"}},
        {"nothing", {}},
    };
    for (const auto& [text, expected] : cases) EXPECT_EQ(names(text), expected) << text;
}

TEST(SongSearch, FlagFilters) {
    const std::string rain = cp1251("Осенний Дождь.mp3");
    // Conditions add up: a forbidden and missing song must have both flags. Of the rating text
    // "12" the first character counts and finds rating 1, while "0" and "-" do not filter.
    const std::pair<SongFilter, std::vector<std::string>> cases[] = {
        {{true, false, ""}, {"ac.mp3", "song.wav"}},
        {{false, true, ""}, {"ac.mp3", "xabcx.mp3"}},
        {{true, true, ""}, {"ac.mp3"}},
        {{false, false, "+"}, {rain, "ac.mp3", "Track.WAV.mp3"}},
        {{false, false, "6"}, {"xabcx.mp3"}},
        {{false, false, "12"}, {"song.wav"}},
        {{false, false, "0"}, {rain, "ac.mp3", "song.wav", "Track.WAV.mp3", "xabcx.mp3"}},
        {{false, false, "-"}, {rain, "ac.mp3", "song.wav", "Track.WAV.mp3", "xabcx.mp3"}},
        {{true, false, "1"}, {"song.wav"}},
    };
    for (const auto& [filter, expected] : cases) {
        EXPECT_EQ(names("", filter), expected) << filter.forbidden << filter.missing << filter.rating_text;
    }
    // Text and flags work together, and the record comes back whole, with its flags and numbers.
    EXPECT_EQ(search_songs(songs, "ac", {true, true, "+"}, nullptr)->records, korvint::TextList{songs[3]});
}

TEST(SongSearch, FoundSongsComeInNameOrderWithTheirRecords) {
    const korvint::TextList list = {cp1251("+++?:\\a\\Трек 10.mp3:>1|2"), cp1251("-++?:\\b\\Ёлка.mp3:>3|4"),
                                    cp1251("++5?:\\c\\трек 02.mp3:>5|6"), cp1251("+-+?:\\d\\Дом.mp3:>7|8")};
    const auto found = search_songs(list, "", {}, nullptr);
    ASSERT_TRUE(found);
    EXPECT_EQ(found->names, (std::vector<std::string>{cp1251("Дом.mp3"), cp1251("Ёлка.mp3"), cp1251("трек 02.mp3"),
                                                      cp1251("Трек 10.mp3")}));
    // Each record stands at the place of its name, so one index serves both lists.
    EXPECT_EQ(found->records, (korvint::TextList{list[3], list[1], list[2], list[0]}));
}

TEST(SongSearch, ProgressMayAbandonTheSearch) {
    std::vector<std::pair<int, int>> shown;
    const auto going_on = [&](int index, int count) {
        shown.emplace_back(index, count);
        return index < 2;
    };
    // With an interval of 0 the function is called for each line. It refuses at index 2, and no
    // partial result is returned. The count of 7 includes the damaged lines.
    EXPECT_EQ(search_songs(songs, "", {}, going_on, std::chrono::milliseconds(0)), std::nullopt);
    EXPECT_EQ(shown, (std::vector<std::pair<int, int>>{{0, 7}, {1, 7}, {2, 7}}));
    EXPECT_EQ(search_songs(songs, "", {}, going_on, std::chrono::hours(1))->names.size(), 5u)
        << "no progress within the interval";
}
