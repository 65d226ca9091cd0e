#pragma once
// The eight colours of the timetable and the hint flags, as colour values (0x00BBGGRR; the two system
// colours as the original system's negative values).
#include <QColor>

namespace windows {

int timetable_colour_value(int index);
// The colour a widget paints for such a value: the system colours become the palette's.
QColor timetable_colour(int index);

}  // namespace windows
