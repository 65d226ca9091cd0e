/*
 * Gives the windows their common font, a centred place and Qt's Russian texts.
 */
#include "korvint/dialogs/forms.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QScreen>
#include <QTranslator>

namespace korvint {

QFont form_font() {
    QFont font(QStringLiteral("DejaVu Sans Condensed"));
    font.setPixelSize(11);
    return font;
}

void centre_on_screen(QWidget& window) {
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        // The window's present size counts, so it must be set before the call.
        window.move(screen->availableGeometry().center() - window.rect().center());
    }
}

bool install_russian_qt_texts() {
    // Lives as long as the application, which keeps using it.
    static QTranslator translator;
    // A failed load leaves the translator empty, so a later call tries again; a loaded one is not
    // installed twice.
    if (!translator.isEmpty()) return true;
    if (!translator.load(QLocale(QLocale::Russian), "qtbase", "_", QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        return false;
    }
    return QCoreApplication::installTranslator(&translator);
}

}  // namespace korvint
