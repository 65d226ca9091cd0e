#include <gtest/gtest.h>

#include "platform/cp1251.h"

using namespace platform;

TEST(Cp1251, RussianTextCrossesTheBorderBothWays) {
    const std::string bytes = cp1251("Ёжик в тумане: Список песен.txt");
    EXPECT_EQ(bytes.substr(0, 4), "\xA8\xE6\xE8\xEA");
    EXPECT_EQ(to_utf8(bytes), "Ёжик в тумане: Список песен.txt");
    EXPECT_EQ(from_utf8("№ «Да»"), std::optional<std::string>("\xB9 \xAB\xC4\xE0\xBB"));
}

TEST(Cp1251, TextOutsideTheCodePageIsRefusedNotMangled) {
    EXPECT_EQ(from_utf8("日本"), std::nullopt);
    EXPECT_EQ(from_utf8("\xFF\xFE"), std::nullopt);  // not UTF-8 at all
    EXPECT_EQ(to_utf8("a\x98z"), "a\xEF\xBF\xBDz");   // the one byte without a character
    EXPECT_EQ(from_utf8_shown("Я日.mp3"), "\xDF???.mp3");  // only to show such a name
    EXPECT_EQ(from_utf8_lossy("Я日本 ☃ Ё"), "\xDF?? ? \xA8");  // a song's tags: one "?" a character
}

TEST(Cp1251, CaseMappingCoversLatinCyrillicAndYoOnly) {
    EXPECT_EQ(lower_cp1251(cp1251("ABC Абв ЯЁ xyz")), cp1251("abc абв яё xyz"));
    EXPECT_EQ(upper_cp1251(cp1251("abc Абв яё XYZ")), cp1251("ABC АБВ ЯЁ XYZ"));
    for (int b = 0; b < 256; ++b) {
        const char c = static_cast<char>(b);
        const bool letter = (b >= 0x41 && b <= 0x5A) || (b >= 0x61 && b <= 0x7A) || b >= 0xC0 || b == 0xA8 ||
                            b == 0xB8;
        if (!letter) {
            EXPECT_EQ(lower_cp1251(c), c) << b;
            EXPECT_EQ(upper_cp1251(c), c) << b;
        } else {
            EXPECT_EQ(lower_cp1251(upper_cp1251(c)), lower_cp1251(c)) << b;
        }
    }
}
