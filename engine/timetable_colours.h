#pragma once

namespace engine {

// The colours of the timetable and the hint flags: red, lime, yellow, fuchsia, aqua, white, the system
// window colour and the system button-face colour, by index.
constexpr int timetable_colour_count = 8;

}  // namespace engine
