#pragma once
// The border between the program's Windows-1251 texts and the widgets' QString.
#include <QString>

#include <string>

namespace korvint {


QString to_widget_text(const std::string& cp1251_text);
// A text to show in a label or box: its CR LF and lone CR line breaks become the widgets' LF.
QString display_text(const std::string& cp1251_text);
// Characters that Windows-1251 cannot hold become "?".
std::string from_widget_text(const QString& text);

}  // namespace korvint
