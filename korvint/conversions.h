#pragma once
// Tolerant number conversions: the text is cleaned first, and a text that still cannot be converted
// gives 0, with a message to the user that comes from the event loop. They never fail to their callers.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace korvint {

// Keeps the allowed characters, a leading "-" only and the first decimal separator only (none at the
// start or the end); "0" when nothing usable is left.
std::string clean_number_text(const std::string& text, const std::string& allowed);

std::int64_t safe_int(std::string_view text);
// Reads "1.5" and "1,5" alike whatever the system's decimal separator; "e" or "E" starts an exponent.
double safe_float(const std::string& text);

// A real number as the system writes it by default: up to 15 significant digits, the system's decimal
// separator; `safe_float` reads it back.
std::string float_text(double value);

std::string count_words_of_text(const std::string& number_text, const std::string& one, const std::string& few,
                                const std::string& many);

// a / b * c; 0 when b is 0.
double proportion(double a, double b, double c);
// x with as many decimals as make the number `length` characters long, then "%".
std::string percent_text(double x, int length);
std::string percent_of(int length, double part, double whole);
// A size for people: the value in the largest unit it reaches (1000, 10^6, 10^9, divided by powers of 1024)
// written `characters` long as percent_text does, then the unit word of the family: 1 "б", 2 "бит", 3 "Б",
// 4 "байт" and their kilo, mega and giga words; no word for another family.
std::string size_text(int characters, int family, std::int64_t value);

int max_of(const std::vector<int>& values);
int min_of(const std::vector<int>& values);
double min_of_reals(const std::vector<double>& values);

}  // namespace korvint
