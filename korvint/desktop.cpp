/*
 * Keeps a window's edge within the work area, one axis at a time and with the area read anew on
 * each call, and passes on the system's power state.
 */
#include "korvint/desktop.h"

#include "platform/power.h"
#include "platform/work_area.h"

namespace korvint {
namespace {

int clamped(int start, int size, int area_start, int area_size) {
    // The far edge is pulled in first and the near edge is checked last, so a window larger than
    // the area keeps its left or top: start 50, size 900 in 0 to 800 gives -100, then 0.
    if (start + size > area_start + area_size) start = area_start + area_size - size;
    return start < area_start ? area_start : start;
}

}  // namespace

int clamp_left_to_work_area(int left, int width) {
    const platform::WorkArea area = platform::work_area();
    return clamped(left, width, area.left, area.width);
}

int clamp_top_to_work_area(int top, int height) {
    const platform::WorkArea area = platform::work_area();
    return clamped(top, height, area.top, area.height);
}

bool on_battery() { return platform::on_battery_power(); }

}  // namespace korvint
