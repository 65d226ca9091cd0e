#pragma once
// Small text and set helpers shared by the whole program. Positions count from 1.
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

namespace korvint {

// The template with each "%s" and "%d" filled, in order, by the next value; places without a value stay.
std::string fill_template(const std::string& pattern, std::initializer_list<std::string> values);

// Field n (from 1; below 1 counts as 1) of the text split at the separator; empty when there are fewer.
std::string field_of(const std::string& text, int n, char separator);
// The text without blanks (" ") at its ends; other white space stays.
std::string trim_blanks(const std::string& text);
// The character at the position (below 1 counts as 1), the zero character past the end.
char char_at(const std::string& text, int position);

bool value_in_set(int value, const std::vector<int>& set);
bool equals_any(const std::string& text, const std::vector<std::string>& set);
// True when an element occurs in the text; an empty element never does.
bool contains_any(const std::string& text, const std::vector<std::string>& set);
// True when the part occurs in the text.
bool contains(const std::string& text, std::string_view part);

// Position of "<tag " or "<tag>" in the lower-cased line (else of "<tag"), 0 when absent.
int tag_position(const std::string& tag, const std::string& line);
// The value of an attribute of a tag-shaped line such as <пн время="08.00-20.00">; empty when absent.
std::string tag_attribute(const std::string& line, const std::string& tag, const std::string& attribute);

}  // namespace korvint
