#pragma once
// Date and time texts of a date-time (days since 1899-12-30, local time).
#include <array>
#include <string>

#include "platform/clock.h"

namespace korvint {

using platform::DateTime;

// "dd.mm.yyyy"
std::string date_text(DateTime moment);
// "dd.mm.yyyy hh:nn:ss"
std::string stamp_text(DateTime moment);
std::string stamp_text();
// "hh:nn:ss"
std::string time_text(DateTime moment);
int hour_of(DateTime moment);
int minute_of(DateTime moment);
int second_of(DateTime moment);
// 1 for Monday up to 7 for Sunday.
int iso_weekday(DateTime moment);
// "пн", "вт", "ср", "чт", "пт", "сб", "вс": the tags of the weekdays 1 to 7.
const std::array<std::string, 7>& weekday_tags();
// The tag of the moment's weekday.
std::string weekday_tag(DateTime moment);
std::string weekday_tag();

}  // namespace korvint
