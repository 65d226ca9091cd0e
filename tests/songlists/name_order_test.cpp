/*
 * Checks the order in which song names in Windows-1251 are listed. The order comes back as places
 * in the given list, so the helpers turn places into names again and let the table compare plain
 * texts.
 */
#include <gtest/gtest.h>

#include "songlists/name_order.h"

#include "tests/support/program_folder_fixture.h"

using testing_support::cp1251;

namespace {

std::vector<std::string> cp1251_names(const std::vector<const char*>& utf8_names) {
    std::vector<std::string> names;
    for (const char* name : utf8_names) names.push_back(cp1251(name));
    return names;
}

std::vector<std::string> in_name_order(const std::vector<const char*>& utf8_names) {
    const std::vector<std::string> names = cp1251_names(utf8_names);
    std::vector<std::string> ordered;
    // For {"Банан.mp3", "арбуз.mp3"} the places are {1, 0}, which gives арбуз first.
    for (size_t i : songlists::name_order(names)) ordered.push_back(names[i]);
    return ordered;
}

}  // namespace

// Byte order would fail here: Ё has a lower code than every letter from А to я, yet belongs
// between Д and Ж, and Russian names come before Latin ones.
TEST(NameOrder, RussianCollation) {
    const struct {
        std::vector<const char*> names, ordered;
    } cases[] = {
        {{"Жук.mp3", "Ёж.mp3", "Дом.mp3"}, {"Дом.mp3", "Ёж.mp3", "Жук.mp3"}},
        {{"Банан.mp3", "арбуз.mp3"}, {"арбуз.mp3", "Банан.mp3"}},
        {{"Трек 10.mp3", "трек 02.mp3", "Трек 01.mp3"}, {"Трек 01.mp3", "трек 02.mp3", "Трек 10.mp3"}},
        {{"Rain.mp3", "Река.mp3"}, {"Река.mp3", "Rain.mp3"}},
        {{"b.wav", "A.wav", "c.wav"}, {"A.wav", "b.wav", "c.wav"}},
        {{}, {}},
    };
    for (const auto& c : cases) EXPECT_EQ(in_name_order(c.names), cp1251_names(c.ordered)) << c.names.size();
}

TEST(NameOrder, EqualNamesKeepTheirOrder) {
    // Places 1 and 3 hold a.mp3, 0 and 2 hold b.mp3; the lower place stays first in each pair.
    const std::vector<std::string> names{"b.mp3", "a.mp3", "b.mp3", "a.mp3"};
    EXPECT_EQ(songlists::name_order(names), (std::vector<size_t>{1, 3, 0, 2}));
}
