/*
 * Converts between Windows-1251 and QString by way of UTF-8 and prepares texts for display.
 */
#include "korvint/dialogs/widget_text.h"

#include <QStringList>

#include <algorithm>

#include "platform/cp1251.h"

namespace korvint {

QString to_widget_text(const std::string& cp1251_text) {
    return QString::fromStdString(platform::to_utf8(cp1251_text));
}

QString display_text(const std::string& cp1251_text) {
    // The pairs go first; replacing lone CR first would turn one CR LF into two line breaks.
    return to_widget_text(cp1251_text).replace("\r\n", "\n").replace('\r', '\n');
}

QString fitted_text(const QString& text, const QFontMetrics& metrics, int width, int max_lines) {
    QStringList shown;
    qsizetype start = 0;
    // The comparison includes the end, so "a\n" yields a second, empty line.
    while (shown.size() < max_lines && start <= text.size()) {
        qsizetype end = text.indexOf('\n', start);
        if (end < 0) end = text.size();
        // No character is narrower than a pixel: more than `width` characters never fit.
        QString line = text.mid(start, std::min<qsizetype>(end - start, width + 1));
        start = end + 1;
        // start is already past this line, so it tells whether more text follows.
        if (shown.size() + 1 == max_lines && start <= text.size()) line += QString::fromUtf8("…");
        shown.push_back(metrics.elidedText(line, Qt::ElideRight, width));
    }
    return shown.join('\n');
}

std::string from_widget_text(const QString& text) {
    if (auto whole = platform::from_utf8(text.toStdString())) return *whole;
    std::string result;
    // Reached only when the whole text does not convert, so one foreign character costs just
    // itself.
    for (const QChar c : text) {
        result += platform::from_utf8(QString(c).toStdString()).value_or("?");
    }
    return result;
}

}  // namespace korvint
