/*
 * Cuts, fills and searches strings, returning new values and leaving its arguments as they were.
 * Something not found comes back as an empty string, zero or false, not as an error. The longest
 * path is tag_attribute: tag_position finds the tag, then a loop drops one name=value pair after
 * another, with value_end telling where each value stops.
 */
#include "korvint/text_helpers.h"

#include <algorithm>

#include "platform/cp1251.h"

namespace korvint {
namespace {

using platform::lower_cp1251;

// 1-based position of the first occurrence, 0 when absent.
size_t position_of(const std::string& text, const std::string& part) {
    const size_t found = text.find(part);
    return found == std::string::npos ? 0 : found + 1;
}

bool is_quote(char c) { return c == '"' || c == '\''; }

// Where the value that begins the text ends: at the quote that opened it, else at the next blank.
size_t value_end(const std::string& value_text) {
    // For empty text char_at gives the zero character, so value_text[0] is read only when a quote
    // is there. The search starts at 1 to pass the opening quote, and only the same kind of quote
    // closes the value.
    return is_quote(char_at(value_text, 1)) ? value_text.find(value_text[0], 1) : value_text.find(' ');
}

std::string skipped_blanks(const std::string& text) {
    const size_t start = text.find_first_not_of(' ');
    return start == std::string::npos ? "" : text.substr(start);
}

}  // namespace

std::string fill_template(const std::string& pattern, std::initializer_list<std::string> values) {
    std::string result;
    auto value = values.begin();
    for (size_t i = 0; i < pattern.size(); ++i) {
        // Inserted values are not scanned again, so a "%s" inside a value stays as text.
        const bool place = pattern[i] == '%' && i + 1 < pattern.size() && (pattern[i + 1] == 's' || pattern[i + 1] == 'd');
        if (place && value != values.end()) {
            result += *value++;
            ++i;
        } else {
            result += pattern[i];
        }
    }
    return result;
}

std::string field_of(const std::string& text, int n, char separator) {
    int wanted = std::max(n, 1);
    size_t start = 0;
    for (; wanted > 1; --wanted) {
        const size_t next = text.find(separator, start);
        if (next == std::string::npos) return {};
        start = next + 1;
    }
    // For "a;b;c" and n = 2, start is 2 and the next separator is at 3, which gives "b". After the
    // last separator find returns npos, and substr clips the oversized length to the end of the
    // text.
    return text.substr(start, text.find(separator, start) - start);
}

std::string trim_blanks(const std::string& text) {
    const size_t start = text.find_first_not_of(' ');
    if (start == std::string::npos) return {};
    return text.substr(start, text.find_last_not_of(' ') - start + 1);
}

char char_at(const std::string& text, int position) {
    const size_t index = static_cast<size_t>(std::max(position, 1) - 1);
    return index < text.size() ? text[index] : '\0';
}

bool value_in_set(int value, const std::vector<int>& set) {
    return std::find(set.begin(), set.end(), value) != set.end();
}

bool equals_any(const std::string& text, const std::vector<std::string>& set) {
    return std::find(set.begin(), set.end(), text) != set.end();
}

bool contains_any(const std::string& text, const std::vector<std::string>& set) {
    return std::any_of(set.begin(), set.end(), [&](const std::string& element) {
        // Searching for an empty string succeeds at position 0, so without this test an empty
        // element would match every text.
        return !element.empty() && text.find(element) != std::string::npos;
    });
}

bool contains(const std::string& text, std::string_view part) { return text.find(part) != std::string::npos; }

int tag_position(const std::string& tag, const std::string& line) {
    const std::string lower = lower_cp1251(line);
    const size_t with_blank = position_of(lower, "<" + tag + " ");
    const size_t closed = position_of(lower, "<" + tag + ">");
    if (with_blank && closed) return static_cast<int>(std::min(with_blank, closed));
    // One of the two is 0 here, so the larger is the position that was found.
    if (with_blank || closed) return static_cast<int>(std::max(with_blank, closed));
    return static_cast<int>(position_of(lower, "<" + tag));
}

std::string tag_attribute(const std::string& line, const std::string& tag, const std::string& attribute) {
    std::string text = line;
    // The steps below look for blanks only, so tabs become blanks first, also inside the value
    // returned.
    std::replace(text.begin(), text.end(), '\t', ' ');
    const std::string lower_tag = lower_cp1251(tag);
    const std::string lower_attribute = lower_cp1251(attribute);
    const int tag_start = tag_position(lower_tag, text);
    if (tag_start == 0) return {};
    // tag_start counts from 1 and points at "<", so adding the name's length gives the 0-based
    // index just after the name: for "<tag x=1>" that is 1 + 3 = 4.
    text = text.substr(static_cast<size_t>(tag_start) + lower_tag.size());
    for (;;) {
        text = skipped_blanks(text);
        const size_t equals = text.find('=');
        if (equals == std::string::npos) return {};
        if (lower_cp1251(text.substr(0, equals)) == lower_attribute) break;
        const std::string rest = text.substr(equals + 1);
        const size_t end = value_end(rest);
        // This value runs to the end of the line, so no further attribute can follow.
        if (end == std::string::npos) return {};
        text = rest.substr(end + 1);
    }
    std::string value = text.substr(text.find('=') + 1);
    const size_t end = value_end(value);
    const bool quoted = is_quote(char_at(value, 1));
    if (end != std::string::npos) return value.substr(quoted ? 1 : 0, end - (quoted ? 1 : 0));
    if (quoted) value.erase(0, 1);
    // Reached when no closing quote or blank ends the value: it stops at the tag's end, as "5/>"
    // gives "5", or keeps everything when both searches return npos.
    return value.substr(0, std::min(value.find("/>"), value.find('>')));
}

}  // namespace korvint
