/*
 * Checks the texts and switches that describe one song, all worked out from its record without
 * looking for the file on a drive.
 */
#include <gtest/gtest.h>

#include "songlists/song_details.h"

#include "platform/cp1251.h"
#include "platform/locale_seam.h"

using namespace songlists;
using platform::cp1251;

TEST(SongDetails, TellPermissionPresenceRatingSizeAndLength) {
    // Set first, because the expected sizes are written with a point whatever the locale uses.
    platform::set_decimal_separator('.');
    // Sizes are divided by 1024: 1023 bytes give 0.999 КБ and 3500000 give 3.338 МБ. Lengths are
    // in milliseconds and whole days drop out: 90061000 is 25:01:01 and shows as 01:01:01.
    const struct {
        const char* record;
        const char* permission;
        const char* presence;
        const char* rating;
        const char* size_and_length;
        const char* toggle;
    } cases[] = {
        {"++5?:\\a.mp3:>1023|215000", "Разрешен для воспроизведения", "Имеется доступ", "Оценка: 5",
         "Размер: 0.999 КБ    Длительность: 00:03:35", "Запретить"},
        {"-+-?:\\a.mp3:>999|0", "Запрещен для воспроизведения", "Имеется доступ", "Оценка: -",
         "Размер: 999.0 Б    Длительность: 00:00:00", "Разрешить"},
        {"+-+?:\\a.mp3:>3500000|90061000", "Разрешен для воспроизведения", "Отсутствует", "Оценка: +",
         "Размер: 3.338 МБ    Длительность: 01:01:01", "Запретить"},
        {"?:\\a.mp3", "Разрешен для воспроизведения", "Имеется доступ", "Оценка: +",
         "Размер: 0.000 Б    Длительность: 00:00:00", "Запретить"},
    };
    for (const auto& c : cases) {
        const SongDetails details = song_details(c.record);
        EXPECT_EQ(details.permission, cp1251(c.permission)) << c.record;
        // This also holds for the record without flags: it begins with "?", and a missing flag
        // counts as "+".
        EXPECT_EQ(details.permitted, c.record[0] != '-');
        EXPECT_EQ(details.presence, cp1251(c.presence)) << c.record;
        EXPECT_EQ(details.present, c.record[1] != '-');
        EXPECT_EQ(details.rating, cp1251(c.rating)) << c.record;
        EXPECT_EQ(details.size_and_length, cp1251(c.size_and_length)) << c.record;
        EXPECT_EQ(details.toggle_caption, cp1251(c.toggle)) << c.record;
        EXPECT_EQ(details.path, "?:\\a.mp3");
    }
}
