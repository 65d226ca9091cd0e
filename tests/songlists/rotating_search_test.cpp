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
