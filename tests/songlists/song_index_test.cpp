#include <gtest/gtest.h>

#include <malloc.h>

#include <random>

#include "songlists/song_index.h"
#include "songlists/song_record.h"
#include "tests/support/program_folder_fixture.h"

using namespace songlists;
using testing_support::cp1251;

TEST(SongIndex, FindsWhatFindSongFinds) {
    const korvint::TextList list{"", "+++?:\\a.mp3:>1|2", cp1251("-++?:\\Музыка\\Песня.MP3"), "+++:>0|0", "?:\\A.mp3",
                                 "C:\\b.mp3"};
    SongIndex index;
    for (const std::string& wanted :
         {std::string("?:\\a.mp3"), std::string("?:\\A.MP3"), cp1251("?:\\музыка\\песня.mp3"), std::string("c:\\B.MP3"),
          std::string("+-1?:\\a.mp3:>9|9"), std::string("?:\\none.mp3"), std::string(""), std::string("+++")}) {
        EXPECT_EQ(index.find(list, wanted), find_song(list, wanted)) << wanted;
    }
}

// A song pointed to another file in place (as the missing-files window does) is found under its new path
// and no longer under its old one, without telling the index.
TEST(SongIndex, LineEditedInPlaceIsFoundByItsNewPath) {
    korvint::TextList list{"?:\\a.mp3", "?:\\b.mp3", "?:\\c.mp3"};
    SongIndex index;
    EXPECT_EQ(index.find(list, "?:\\b.mp3"), 1);
    list[1] = "?:\\new\\b.mp3:>5";
    EXPECT_EQ(index.find(list, "?:\\b.mp3"), -1);
    EXPECT_EQ(index.find(list, "?:\\NEW\\b.mp3"), 1);
    list[2] = "";
    EXPECT_EQ(index.find(list, "?:\\c.mp3"), -1);
}

// The list changes under the index as the program changes it: lines inserted, deleted, edited in place
// (a song pointed to another file), the whole list read again. Every look-up still gives find_song's answer.
TEST(SongIndex, FollowsEveryChangeOfTheList) {
    std::mt19937 random(11);
    const auto pick = [&](int n) { return static_cast<int>(random() % static_cast<unsigned>(n)); };
    const auto some_path = [&] {
        const std::string name = std::string(1, static_cast<char>('a' + pick(12)));
        return (pick(2) ? "?:\\" : "?:\\DIR\\") + (pick(3) ? name : std::string(1, static_cast<char>(name[0] - 32))) + ".mp3";
    };
    korvint::TextList list;
    SongIndex index;
    for (int step = 0; step < 3000; ++step) {
        switch (pick(5)) {
        case 0: list.insert(list.begin() + (list.empty() ? 0 : pick(static_cast<int>(list.size()) + 1)), "+++" + some_path()); break;
        case 1: if (!list.empty()) list.erase(list.begin() + pick(static_cast<int>(list.size()))); break;
        case 2:
            if (list.empty()) break;
            list[static_cast<size_t>(pick(static_cast<int>(list.size())))] = some_path() + ":>5";
            index.forget();
            break;
        case 3: list = korvint::TextList(list); break;  // read again from the file
        default: if (!list.empty()) list[static_cast<size_t>(pick(static_cast<int>(list.size())))] = ""; break;
        }
        const std::string wanted = some_path();
        ASSERT_EQ(index.find(list, wanted), find_song(list, wanted)) << "step " << step << ": " << wanted;
    }
}

// The index of a long list costs far less than the list itself: it keeps no copy of the paths, and a
// record costs it a number and a place, no allocation of its own.
TEST(SongIndex, HoldsNoCopyOfThePaths) {
    constexpr int records = 100000;
    korvint::TextList list;
    list.reserve(records);
    for (int i = 0; i < records; ++i) list.push_back("+++?:\\Music\\d" + std::to_string(i / 1000) + "\\song" + std::to_string(i) + ".wav:>88244|1021");
    const auto heap = [] { return mallinfo2().uordblks + mallinfo2().hblkhd; };
    const size_t before = heap();
    SongIndex index;
    EXPECT_EQ(index.find(list, "?:\\music\\D99\\SONG99999.wav"), records - 1);
    EXPECT_LE((heap() - before) / records, 16u);
}
