#include <gtest/gtest.h>

#include "songlists/rotating_search.h"

using namespace songlists;

TEST(RotatingSearch, FindsTheFirstMatchFromTheLastOneRoundTheList) {
    const korvint::TextList records = {"++1?:\\a.mp3:>1", "?:\\b.mp3", "++2?:\\a.mp3:>1|2", "?:\\c.mp3"};
    RotatingSearch search(records);
    struct Step {
        const char* path;
        int drop;  // dropped before the search, -1 for none
        int found;
    };
    const Step steps[] = {
        {"?:\\c.mp3", -1, 3}, {"?:\\a.mp3", -1, 0}, {"?:\\a.mp3", -1, 0}, {"?:\\a.mp3", 0, 2},
        {"?:\\b.mp3", -1, 1}, {"?:\\a.mp3", -1, 2}, {"?:\\A.mp3", -1, -1}, {"?:\\a.mp3", 2, -1},
        {"?:\\b.mp3", -1, 1},
    };
    for (const Step& step : steps) {
        if (step.drop >= 0) search.drop(step.drop);
        EXPECT_EQ(search.find(step.path), step.found) << step.path << " dropping " << step.drop;
    }
}
