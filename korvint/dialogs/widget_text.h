#pragma once
// The border between the program's Windows-1251 texts and the widgets' QString.
#include <QFontMetrics>
#include <QString>

#include <string>

namespace korvint {

QString to_widget_text(const std::string& cp1251_text);
// A text to show in a label or box: its CR LF and lone CR line breaks become the widgets' LF.
QString display_text(const std::string& cp1251_text);
// A text cut to fit a box of a fixed size: each line elided at its right end to the width, and at most
// `max_lines` lines, the last one ending in "…" when lines were left out. Only what could ever show is
// measured, so a line of a megabyte costs no more than a short one.
QString fitted_text(const QString& text, const QFontMetrics& metrics, int width, int max_lines);
// Characters that Windows-1251 cannot hold become "?".
std::string from_widget_text(const QString& text);

}  // namespace korvint
