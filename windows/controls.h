#pragma once
// Placing the controls of a window laid out by hand: by name, caption and position, as its layout gives
// them.
#include <QString>
#include <QWidget>

namespace windows {

inline QString text(const char* utf8) { return QString::fromUtf8(utf8); }

// A control sized to its caption.
template <typename Control>
Control* place(QWidget* parent, const char* name, const char* caption, int x, int y) {
    auto* control = new Control(text(caption), parent);
    control->setObjectName(name);
    control->move(x, y);
    control->adjustSize();
    return control;
}

// A control of a given size.
template <typename Control>
Control* place(QWidget* parent, const char* name, const char* caption, QRect geometry) {
    auto* control = place<Control>(parent, name, caption, geometry.x(), geometry.y());
    control->resize(geometry.size());
    return control;
}

}  // namespace windows
