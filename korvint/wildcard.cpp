#include "korvint/wildcard.h"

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

}  // namespace

// The text is rewritten towards the pattern: the run that a "*" covers is replaced by "*" and the
// character that a "?" covers by "?"; the text matches when it has become the pattern.
bool wildcard_match(const std::string& pattern_text, const std::string& text_in) {
    const std::string pattern = anchored(platform::lower_cp1251(pattern_text));
    std::string text = platform::lower_cp1251(text_in);
    size_t i = 0;
    while (i < pattern.size()) {
        if (pattern[i] == '?') {
            if (i < text.size()) {
                text[i] = '?';
            } else {
                text += '?';
            }
            ++i;
        } else if (pattern[i] == '*') {
            size_t next = pattern.find_first_of("*?", i + 1);
            if (next == std::string::npos) next = i;
            const std::string literal = next > i ? pattern.substr(i + 1, next - i - 1) : "";
            if (literal.empty()) {
                text.erase(std::min(i, text.size()));
            } else if (const size_t found = text.find(literal, std::min(i, text.size())); found != std::string::npos) {
                text.erase(i, found - i);
            }
            text.insert(std::min(i, text.size()), 1, '*');
            if (i == pattern.size() - 1) break;
            i = next;
        } else {
            ++i;
        }
    }
    return text == pattern;
}

}  // namespace korvint
