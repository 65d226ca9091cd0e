/*
 * Checks how lines of a chain's song list become records of one shop, and how such a list is
 * merged with the list the shop already has. A single line is first turned into a record under the
 * shop's chain folder, or refused. The merge then takes its songs and their order from the chain,
 * and keeps the shop's own marks for songs it knows.
 */
#include <gtest/gtest.h>

#include "songlists/chain_list.h"

#include "platform/cp1251.h"

using namespace songlists;
using platform::cp1251;

namespace {

// Ends in the same folder name that chain lines carry after "?:", so "?:\Сеть\b.mp3" becomes this
// folder plus "\b.mp3", without the name doubled.
const std::string shop_folder = cp1251("Z:\\магазин\\Сеть");

}  // namespace

// A bare path gets the marks "+++" and the ending ":>0|0", while a path with a drive letter of its
// own stays as it is. A path with ".." is refused, even where it would only step out of the chain
// folder.
TEST(ChainRecord, NamesTheSongUnderTheShopsChainFolder) {
    const struct {
        const char* line;
        const char* record;  // empty: no song
    } cases[] = {
        {"+-5?:\\Сеть\\Музыка\\a.mp3:>10|2000", "+-5Z:\\магазин\\Сеть\\Музыка\\a.mp3:>10|2000"},
        {"?:\\сеть\\b.mp3", "+++Z:\\магазин\\Сеть\\b.mp3:>0|0"},
        {"Музыка\\c.mp3", "+++Z:\\магазин\\Сеть\\Музыка\\c.mp3:>0|0"},
        {"Музыка\\d.mp3:>30|4000", "+++Z:\\магазин\\Сеть\\Музыка\\d.mp3:>30|4000"},
        {"+++D:\\Музыка\\e.mp3:>1|2", "+++D:\\Музыка\\e.mp3:>1|2"},
        {"Музыка\\..\\..\\etc\\f.mp3", ""},
        {"+++?:\\Сеть\\..\\g.mp3", ""},
        {"..", ""},
        {"", ""},
        {"   ", ""},
        {"+++", ""},
        {"Заметки.txt", ""},
        {"\x01\x02.mp3", ""},
    };
    for (const auto& c : cases) {
        const auto record = chain_record_in_shop(cp1251(c.line), shop_folder);
        EXPECT_EQ(record.value_or(""), cp1251(c.record)) << c.line;
    }
}

TEST(ChainMerge, KeepsTheShopsFlagsOfSongsStillInTheChain) {
    const korvint::TextList chain{cp1251("+++?:\\Сеть\\b.mp3:>20|0"), cp1251("Новая.mp3"),
                                  cp1251("+++?:\\Сеть\\A.MP3:>10|0"), "junk"};
    const korvint::TextList shop{cp1251("-++Z:\\магазин\\Сеть\\a.mp3:>10|5000"),
                                 cp1251("++4Z:\\магазин\\Сеть\\b.mp3:>20|7000"),
                                 cp1251("+++Z:\\магазин\\Сеть\\ушла.mp3:>30|0")};
    // Song a is matched despite the case of its letters: the chain gives the spelling A.MP3, the
    // shop gives "-++" and 5000. The line "junk" names no song, and the shop's third song is gone
    // from the chain, so both drop out.
    const korvint::TextList expected{cp1251("++4Z:\\магазин\\Сеть\\b.mp3:>20|7000"),
                                     cp1251("+++Z:\\магазин\\Сеть\\Новая.mp3:>0|0"),
                                     cp1251("-++Z:\\магазин\\Сеть\\A.MP3:>10|5000")};
    EXPECT_EQ(merge_chain_list(chain, shop, shop_folder), expected);
}

// The third mark is the rating: 5 from the chain replaces the shop's 2, whereas in the merge above
// the shop's 4 stands against a plain "+".
TEST(ChainMerge, ARatingOfTheChainAboveTheShopsWins) {
    const korvint::TextList chain{cp1251("++5?:\\Сеть\\a.mp3:>10|0")};
    const korvint::TextList shop{cp1251("++2Z:\\магазин\\Сеть\\a.mp3:>10|0")};
    EXPECT_EQ(merge_chain_list(chain, shop, shop_folder),
              korvint::TextList{cp1251("++5Z:\\магазин\\Сеть\\a.mp3:>10|0")});
}

TEST(ChainMerge, AListWithoutSongsIsRefused) {
    const korvint::TextList shop{cp1251("+++Z:\\магазин\\Сеть\\a.mp3:>10|0")};
    // An empty list and one whose lines all name no song give no value rather than an empty list,
    // so a caller can tell a refusal from a result.
    for (const korvint::TextList& chain : {korvint::TextList{}, korvint::TextList{"", "\x01\x02\xff", "+++"}}) {
        EXPECT_FALSE(merge_chain_list(chain, shop, shop_folder).has_value());
    }
}
