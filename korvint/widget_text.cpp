/*
 * Converts texts between Windows-1251 and QString by way of UTF-8.
 */
#include "korvint/widget_text.h"

#include "platform/cp1251.h"

namespace korvint {

QString to_widget_text(const std::string& cp1251_text) {
    return QString::fromStdString(platform::to_utf8(cp1251_text));
}

QString display_text(const std::string& cp1251_text) {
    // The pair goes first; replacing lone CRs first would turn each CR LF into two line breaks.
    return to_widget_text(cp1251_text).replace("\r\n", "\n").replace('\r', '\n');
}

std::string from_widget_text(const QString& text) {
    if (auto whole = platform::from_utf8(text.toStdString())) return *whole;
    std::string result;
    // Reached only when the whole text does not convert, so one bad character costs only itself.
    for (const QChar c : text) {
        result += platform::from_utf8(QString(c).toStdString()).value_or("?");
    }
    return result;
}

}  // namespace korvint
