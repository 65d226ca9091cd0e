#pragma once
#include <string>
#include <string_view>
#include <vector>

namespace korvint {

// True when the text matches the pattern: "*" any run of characters, "?" one character, letters without
// case. A pattern without wildcards finds every text that contains it. A "*" takes the first later
// occurrence of the literal text after it and tries no later one.
bool wildcard_match(const std::string& pattern, const std::string& text);

// The same match with the pattern prepared once, for matching it against many texts (a whole song list).
class WildcardPattern {
public:
    explicit WildcardPattern(const std::string& pattern);
    bool matches(std::string_view text) const;

private:
    std::string pattern_;  // lower-cased, with "*" in front and behind unless a wildcard stands there
    std::vector<size_t> next_wildcard_;  // for each place of the pattern, the next wildcard after it
};

}  // namespace korvint
