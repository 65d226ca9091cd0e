/*
 * Formats moments as zero-padded date and time texts and gives their weekday tags. Each part is
 * taken from the Qt value that platform::from_date_time makes, so dates, clock times and weekdays
 * rest on the same conversion.
 */
#include "korvint/date_time_text.h"

#include <cstdio>

#include "platform/cp1251.h"

namespace korvint {
namespace {

std::string two_digits(int value) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d", value);
    return text;
}

}  // namespace

std::string date_text(DateTime moment) {
    const QDate date = platform::from_date_time(moment).date();
    char text[16];
    std::snprintf(text, sizeof text, "%02d.%02d.%04d", date.day(), date.month(), date.year());
    return text;
}

std::string stamp_text(DateTime moment) { return date_text(moment) + " " + time_text(moment); }

// The clock is read once, so the date and the time belong to the same moment even around midnight.
std::string stamp_text() { return stamp_text(platform::now()); }

std::string time_text(DateTime moment) {
    return two_digits(hour_of(moment)) + ":" + two_digits(minute_of(moment)) + ":" + two_digits(second_of(moment));
}

int hour_of(DateTime moment) { return platform::from_date_time(moment).time().hour(); }

int minute_of(DateTime moment) { return platform::from_date_time(moment).time().minute(); }

int second_of(DateTime moment) { return platform::from_date_time(moment).time().second(); }

int iso_weekday(DateTime moment) { return platform::from_date_time(moment).date().dayOfWeek(); }

// The order must stay Monday first, since weekday_tag picks by position.
const std::array<std::string, 7>& weekday_tags() {
    static const std::array<std::string, 7> tags{platform::cp1251("пн"), platform::cp1251("вт"),
                                                 platform::cp1251("ср"), platform::cp1251("чт"),
                                                 platform::cp1251("пт"), platform::cp1251("сб"),
                                                 platform::cp1251("вс")};
    return tags;
}

// Qt numbers the days from 1 for Monday to 7 for Sunday, so Sunday takes index 6. The moment must
// convert to a valid date, as Qt gives 0 for an invalid one.
std::string weekday_tag(DateTime moment) { return weekday_tags()[static_cast<size_t>(iso_weekday(moment) - 1)]; }

std::string weekday_tag() { return weekday_tag(platform::now()); }

}  // namespace korvint
