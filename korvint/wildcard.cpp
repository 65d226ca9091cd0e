#include "korvint/wildcard.h"

#include <array>

#include "platform/cp1251.h"

namespace korvint {
namespace {

bool is_wildcard(char c) { return c == '*' || c == '?'; }

std::string anchored(std::string pattern) {
    if (pattern.empty()) pattern = "*";
    if (!is_wildcard(pattern.front())) pattern.insert(0, "*");
    if (!is_wildcard(pattern.back())) pattern += '*';
    return pattern;
}

// The code page's small letters by byte, looked up rather than computed: a search asks for every
// character of a hundred thousand names.
const std::array<char, 256> small_letters = [] {
    std::array<char, 256> small{};
    for (int b = 0; b < 256; ++b) small[static_cast<size_t>(b)] = platform::lower_cp1251(static_cast<char>(b));
    return small;
}();

char lowered(char c) { return small_letters[static_cast<unsigned char>(c)]; }

// The first place at or after `from` where the text holds the lower-cased part, letters without case.
size_t find_lowered(std::string_view text, std::string_view part, size_t from) {
    for (size_t at = from; at + part.size() <= text.size(); ++at) {
        size_t k = 0;
        while (k < part.size() && lowered(text[at + k]) == part[k]) ++k;
        if (k == part.size()) return at;
    }
    return std::string_view::npos;
}

}  // namespace

bool wildcard_match(const std::string& pattern, const std::string& text) { return WildcardPattern(pattern).matches(text); }

WildcardPattern::WildcardPattern(const std::string& pattern)
    : pattern_(anchored(platform::lower_cp1251(pattern))), next_wildcard_(pattern_.size(), std::string::npos) {
    for (size_t i = pattern_.size() - 1; i > 0; --i) {
        next_wildcard_[i - 1] = is_wildcard(pattern_[i]) ? i : next_wildcard_[i];
    }
}

// The matching rewrites the text towards the pattern: the run that a "*" covers becomes "*", the
// character that a "?" covers becomes "?" (added when the text is too short), and the text matches when
// it has become the pattern. A place once passed is never rewritten again, so the walk below keeps only
// where the rest of the text starts, and gives up at the first place that can no longer become the pattern.
bool WildcardPattern::matches(std::string_view text) const {
    size_t rest = 0;  // the first character of the text not yet taken by the pattern
    for (size_t i = 0; i < pattern_.size();) {
        const char wanted = pattern_[i];
        if (wanted == '*') {
            if (i + 1 == pattern_.size()) return true;
            // A later wildcard exists: the pattern ends with one.
            const size_t next = next_wildcard_[i];
            const std::string_view literal(pattern_.data() + i + 1, next - i - 1);
            const size_t found = literal.empty() ? text.size() : find_lowered(text, literal, rest);
            if (found == std::string_view::npos) return false;
            rest = found + literal.size();
            i = next;
        } else if (wanted == '?') {
            if (rest < text.size()) ++rest;
            ++i;
        } else {
            if (rest >= text.size() || lowered(text[rest]) != wanted) return false;
            ++rest;
            ++i;
        }
    }
    return rest >= text.size();
}

}  // namespace korvint
