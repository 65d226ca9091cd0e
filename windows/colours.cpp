/*
 * Looks up one of eight colour values by index and turns it into a QColor for painting, so both
 * functions agree on an index.
 */
#include "windows/colours.h"

#include <QGuiApplication>
#include <QPalette>

#include <array>

namespace windows {
namespace {

constexpr int system_window = static_cast<int>(0x80000005);
constexpr int system_button_face = static_cast<int>(0x8000000F);
constexpr std::array<int, 8> values{0x0000FF, 0x00FF00, 0x00FFFF, 0xFF00FF, 0xFFFF00, 0xFFFFFF, system_window,
                                    system_button_face};

}  // namespace

// The remainder wraps the index: 9 gives entry 1, 0x00FF00.
int timetable_colour_value(int index) { return values[static_cast<size_t>(index) % values.size()]; }

QColor timetable_colour(int index) {
    const int value = timetable_colour_value(index);
    if (value == system_window) return QGuiApplication::palette().color(QPalette::Base);
    if (value == system_button_face) return QGuiApplication::palette().color(QPalette::Button);
    // Red is the lowest byte: 0x0000FF becomes (255, 0, 0).
    return QColor(value & 0xFF, (value >> 8) & 0xFF, (value >> 16) & 0xFF);
}

}  // namespace windows
