#pragma once
#include <string>

namespace korvint {

// True when the text matches the pattern: "*" any run of characters, "?" one character, letters without
// case. A pattern without wildcards finds every text that contains it. A "*" takes the first later
// occurrence of the literal text after it and tries no later one.
bool wildcard_match(const std::string& pattern, const std::string& text);

}  // namespace korvint
