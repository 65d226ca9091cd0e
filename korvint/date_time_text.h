#pragma once
// Date and time texts of a date-time (days since 1899-12-30, local time).
#include <string>

#include "platform/clock.h"

namespace korvint {

using platform::DateTime;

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
// "пн", "вт", "ср", "чт", "пт", "сб" or "вс".
std::string weekday_tag(DateTime moment);
std::string weekday_tag();

}  // namespace korvint
