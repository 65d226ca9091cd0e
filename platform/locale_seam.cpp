/*
 * Answers with the system locale's decimal point, read once and kept for the process, unless a
 * nonzero character has been set in its place.
 */
#include "platform/locale_seam.h"

#include <QLocale>

#include "platform/cp1251.h"

namespace platform {
namespace {

char system_separator() {
    const auto converted = from_utf8(QLocale::system().decimalPoint().toStdString());
    // A point that does not convert to exactly one character becomes '?'.
    return converted && converted->size() == 1 ? (*converted)[0] : '?';
}

char& chosen_separator() {
    static char separator = 0;
    return separator;
}

}  // namespace

char decimal_separator() {
    static const char system = system_separator();
    return chosen_separator() ? chosen_separator() : system;
}

void set_decimal_separator(char separator) { chosen_separator() = separator; }

}  // namespace platform
