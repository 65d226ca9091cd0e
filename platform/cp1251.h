#pragma once
// Conversion between the Windows-1251 bytes that the program works on and the UTF-8 of the system.
// Texts cross this border only at the file system, at the widgets and in tests.
#include <optional>
#include <string>
#include <string_view>

namespace platform {

// Windows-1251 bytes to UTF-8. Bytes without a character in the code page (0x98) become U+FFFD.
std::string to_utf8(std::string_view cp1251_text);

// UTF-8 to Windows-1251; nothing when a character has no place in the code page or the input is not UTF-8.
std::optional<std::string> from_utf8(std::string_view utf8_text);
// UTF-8 to Windows-1251 only for showing a name that does not fit, in a log line: each byte that does not
// convert becomes "?".
std::string from_utf8_shown(std::string_view utf8_text);
// UTF-8 to Windows-1251 for a text kept from another program (a song's tags): each character that the code
// page cannot hold becomes one "?".
std::string from_utf8_lossy(std::string_view utf8_text);

// The bytes of a text file that people edit, as Windows-1251: a file that is valid UTF-8 holding more than
// ASCII (a Linux editor's save), with or without a byte-order mark, is converted, each character that the
// code page lacks becoming one "?"; any other file is taken as Windows-1251. A Windows-1251 text with
// Cyrillic letters is practically never valid UTF-8: a small letter would have to be followed by two
// bytes of 0x80 to 0xBF, which are punctuation there.
std::string file_text_as_cp1251(std::string bytes);

// A text of the program's own written in UTF-8 in the source, as Windows-1251 bytes.
// Only for texts known to fit the code page: anything else is a programming error and aborts.
std::string cp1251(std::string_view utf8_text);

}  // namespace platform

namespace platform {

// Case mapping of the code page, byte by byte: A-Z, А-Я and Ё against a-z, а-я and ё; other bytes stay.
std::string lower_cp1251(std::string_view text);
std::string upper_cp1251(std::string_view text);
char lower_cp1251(char c);
char upper_cp1251(char c);

}  // namespace platform
