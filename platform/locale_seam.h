#pragma once
// The system's decimal separator, as one Windows-1251 character. Tests set it to try both "," and ".".

namespace platform {

char decimal_separator();

// 0 brings back the system's own separator.
void set_decimal_separator(char separator);

}  // namespace platform
