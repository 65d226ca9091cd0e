/*
 * Turns one song record into the captions, flags and path that the song-list window shows,
 * splitting the record once and choosing each text from its flag.
 */
#include "songlists/song_details.h"

#include "korvint/conversions.h"
#include "korvint/date_time_text.h"
#include "platform/cp1251.h"
#include "songlists/song_record.h"

namespace songlists {

using platform::cp1251;

SongDetails song_details(const std::string& record) {
    const SongFields fields = split_song(record);
    SongDetails details;
    // A flag the record lacks comes from split_song as "+", so a bare path reads as permitted and
    // present.
    details.permitted = fields.flag1 == "+";
    details.permission = cp1251(details.permitted ? "Разрешен для воспроизведения" : "Запрещен для воспроизведения");
    details.toggle_caption = cp1251(details.permitted ? "Запретить" : "Разрешить");
    details.present = fields.flag2 == "+";
    details.presence = cp1251(details.present ? "Имеется доступ" : "Отсутствует");
    details.rating = cp1251("Оценка: ") + fields.flag3;
    // The duration is shown as a time of day: a song of 24 hours or more wraps round.
    const double days = static_cast<double>(fields.duration) / 86400000.0;
    // With 86400000 ms to a day, 215000 ms is about 0.00249 days and stands for 3 minutes 35
    // seconds.
    details.size_and_length = cp1251("Размер: ") + korvint::size_text(5, 3, fields.size) +
                              cp1251("    Длительность: ") + korvint::time_text(days);
    details.path = fields.path;
    return details;
}

}  // namespace songlists
