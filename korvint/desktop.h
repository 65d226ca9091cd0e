#pragma once
// Facts of the desktop that windows and the player ask for: the work area and the power supply.

namespace korvint {

// A left edge that keeps a window of that width inside the work area horizontally.
int clamp_left_to_work_area(int left, int width);
// A top edge that keeps a window of that height inside the work area vertically.
int clamp_top_to_work_area(int top, int height);

// True when the system reports that the computer runs without mains power.
bool on_battery();

}  // namespace korvint
