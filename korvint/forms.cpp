/*
 * Supplies a font sized in pixels and centres windows in the primary screen's available area;
 * without a screen the window stays put.
 */
#include "korvint/forms.h"

#include <QGuiApplication>
#include <QScreen>

namespace korvint {

QFont form_font() {
    QFont font(QStringLiteral("DejaVu Sans Condensed"));
    font.setPixelSize(11);
    return font;
}

void centre_on_screen(QWidget& window) {
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        window.move(screen->availableGeometry().center() - window.rect().center());
    }
}

}  // namespace korvint
