#include "platform/work_area.h"

#include <QGuiApplication>
#include <QScreen>

namespace platform {
namespace {

// Without a screen (a program started without a display) windows are kept on a common small desktop.
constexpr WorkArea fallback{0, 0, 1024, 768};

WorkArea screen_work_area() {
    const QScreen* screen = qobject_cast<QGuiApplication*>(QCoreApplication::instance())
                                ? QGuiApplication::primaryScreen()
                                : nullptr;
    if (!screen) return fallback;
    const QRect area = screen->availableGeometry();
    return {area.left(), area.top(), area.width(), area.height()};
}

std::function<WorkArea()>& provider() {
    static std::function<WorkArea()> current;
    return current;
}

}  // namespace

WorkArea work_area() { return provider() ? provider()() : screen_work_area(); }

void set_work_area_provider(std::function<WorkArea()> new_provider) { provider() = std::move(new_provider); }

}  // namespace platform
