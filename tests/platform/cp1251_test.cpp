/*
 * Checks the conversion between UTF-8 and the Windows-1251 bytes that the program's texts are held
 * in. from_utf8 is strict and gives nullopt for what the code page cannot hold, while
 * from_utf8_shown and from_utf8_lossy put question marks in its place. file_text_as_cp1251 takes
 * text in either encoding and settles which one it is from the bytes.
 */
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
        // Bytes from 0xC0 up are the Russian letters, with Ё and ё apart at 0xA8 and 0xB8. Other
        // letters of the code page, such as І and і at 0xB2 and 0xB3, count as non-letters here
        // and must stay unchanged.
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

// Files that people edit, as a Linux editor saves them (UTF-8, with or without a byte-order mark) and as the
// program writes them (Windows-1251): all read as the same Windows-1251 text.
TEST(Cp1251, EditedFilesAreReadInEitherEncoding) {
    const std::string bom = "\xEF\xBB\xBF";
    // The single letters are the hardest to tell apart: Ё is the lone byte 0xA8 in Windows-1251
    // and the pair 0xD0 0x81 in UTF-8. Plain ASCII and empty text are the same in both.
    const char* texts[] = {
        "[Программа: Мелодроник]\r\n[Настройки пользователя программы]\r\nЗадержка=5\r\nКоличество песен=7\r\n"
        "Файл списка песен=Список песен.txt\r\n",
        "+++?:\\Музыка\\Ёлка — «Зима» №2.mp3:>180000|3000\r\n",
        "<пн время=\"08.00-13.00; 14.00-20.00\">\r\n<ВС время=\"\">\r\n",
        "http://updates.example.org/my_program/vestnovik\r\n\r\n"
        "<file name='melodronik.exe' caption='Мелодроник' size='1438208' data='20190716'>\r\n",
        "Программа \"Мелодроник\" уже используется другим пользователем (или запущена ранее).",
        "НЕТ программы обновления! Обновите...",
        "Ё", "ё", "Я", "Form1.Left=100\r\nRadioButton=3\r\n", "",
    };
    for (const char* text : texts) {
        const std::string expected = cp1251(text);
        EXPECT_EQ(file_text_as_cp1251(expected), expected) << "Windows-1251: " << text;
        EXPECT_EQ(file_text_as_cp1251(text), expected) << "UTF-8: " << text;
        EXPECT_EQ(file_text_as_cp1251(bom + text), expected) << "UTF-8 with a byte-order mark: " << text;
    }
    EXPECT_EQ(file_text_as_cp1251("Песня 日本.mp3"), cp1251("Песня ??.mp3")) << "what the code page lacks";
    // Bytes that are not valid UTF-8 are taken as Windows-1251 already and come back unchanged.
    // The last sequence would be 0x110000, one past the highest code point.
    EXPECT_EQ(file_text_as_cp1251("\xC0\x80 \xED\xA0\x80 \xF4\x90\x80\x80"), "\xC0\x80 \xED\xA0\x80 \xF4\x90\x80\x80")
        << "an overlong form, a surrogate and a code point beyond U+10FFFF are no UTF-8";
}
