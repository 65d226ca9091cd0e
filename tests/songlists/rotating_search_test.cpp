#include <gtest/gtest.h>

#include "songlists/rotating_search.h"

using namespace songlists;

// The records near the place are tried one by one, the far ones through the table of paths: both must
// give the answer of a walk round the whole list.
TEST(RotatingSearch, FindsTheFirstMatchFromTheLastOneRoundTheList) {
    const korvint::TextList records = {"++1?:\\a.mp3:>1",   "?:\\b.mp3",  "?:\\f1.mp3", "?:\\f2.mp3",
                                       "?:\\f3.mp3",        "?:\\f4.mp3", "++2?:\\a.mp3:>1|2", "?:\\c.mp3"};
    RotatingSearch search(records);
    struct Step {
        const char* path;
        int drop;  // dropped before the search, -1 for none
        int found;
    };
    const Step steps[] = {
        {"?:\\c.mp3", -1, 7}, {"?:\\a.mp3", -1, 0}, {"?:\\a.mp3", -1, 0}, {"?:\\a.mp3", 0, 6},
        {"?:\\b.mp3", -1, 1}, {"?:\\a.mp3", -1, 6}, {"?:\\A.mp3", -1, -1}, {"?:\\a.mp3", 6, -1},
        {"?:\\b.mp3", -1, 1},
    };
    for (const Step& step : steps) {
        if (step.drop >= 0) search.drop(step.drop);
        EXPECT_EQ(search.find(step.path), step.found) << step.path << " dropping " << step.drop;
    }
}

// The synchronization goes on after the match, with letter case ignored: lists in the same order cost one
// comparison a record, and a song that the other list holds twice is matched to its copies in turn.
TEST(RotatingSearch, GoingOnAfterTheMatchComparesOncePerRecordOfListsInTheSameOrder) {
    const korvint::TextList records = {"?:\\A.mp3", "?:\\b.mp3", "?:\\B.MP3", "?:\\c.mp3", "?:\\d.mp3", "?:\\e.mp3"};
    RotatingSearch search(records, RotatingSearch::Resume::after_match, RotatingSearch::Letters::any_case);
    const struct {
        const char* path;
        int found;
        std::int64_t comparisons;  // so far
    } steps[] = {{"?:\\a.MP3", 0, 1}, {"?:\\b.mp3", 1, 2},  {"?:\\b.mp3", 2, 3},  {"?:\\C.mp3", 3, 4},
                 {"?:\\b.mp3", 1, 8}, {"?:\\b.mp3", 2, 9},  {"?:\\a.mp3", 0, 13}, {"?:\\E.MP3", 5, 18},
                 {"?:\\x.mp3", -1, 23}};
    for (const auto& step : steps) {
        EXPECT_EQ(search.find(step.path), step.found) << step.path;
        EXPECT_EQ(search.comparisons(), step.comparisons) << step.path;
    }
}
