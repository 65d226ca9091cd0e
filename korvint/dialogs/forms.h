#pragma once
// What every window of the program shares: the font the layouts were made for, and the centred place.
#include <QFont>
#include <QWidget>

namespace korvint {

// The forms' font: small and narrow, as the 8-point font the windows were laid out for.
QFont form_font();

// Puts the window in the middle of the primary screen's work area.
void centre_on_screen(QWidget& window);

// Qt's own Russian texts for its standard dialogs and buttons (the file dialog, "Отмена"), from the Qt
// translations of the system; false when they are not installed, and then those texts stay English.
bool install_russian_qt_texts();

}  // namespace korvint
