/*
 * Turns loosely written text into numbers and numbers into text for people. Reading first strips
 * what cannot belong to a number, then parses strictly; if that fails, the cleaned text is
 * reported and 0 returned. Real numbers carry the system's decimal separator outside but a point
 * while they are parsed or formatted, so each direction swaps it at the edge. Percent and size
 * texts share number_of_length, which fits the decimals to a wanted width.
 */
#include "korvint/conversions.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cerrno>
#include <clocale>
#include <cmath>
#include <cstdlib>
#include <locale.h>
#include <optional>

#include "korvint/error_log.h"
#include "platform/cp1251.h"
#include "platform/locale_seam.h"

namespace korvint {
namespace {

bool is_comma_or_point(char c) { return c == ',' || c == '.'; }

// Cleaning knows only a comma or a point. Under any other system separator it falls back to the
// comma, and parse_real then refuses a text that still holds either sign.
char cleaning_separator() {
    const char separator = platform::decimal_separator();
    return is_comma_or_point(separator) ? separator : ',';
}

// Reads a cleaned real text, whose decimal separator is the system's, independent of the process locale.
std::optional<double> parse_real(std::string text) {
    const char separator = platform::decimal_separator();
    if (!is_comma_or_point(separator) && text.find_first_of(",.") != std::string::npos) return std::nullopt;
    std::replace(text.begin(), text.end(), separator, '.');
    // Created once and kept for the whole run; with it strtod_l expects a point whatever locale
    // the process has set.
    static const locale_t c_locale = newlocale(LC_NUMERIC_MASK, "C", nullptr);
    errno = 0;
    const double value = strtod_l(text.c_str(), nullptr, c_locale);
    // Only overflow is refused. Underflow can set ERANGE too, but its tiny or zero result is a
    // usable value.
    if (errno == ERANGE && std::isinf(value)) return std::nullopt;
    return value;
}

std::string fixed_text(double x, int decimals) {
    // In fixed form a double can have 309 digits before the point, so with a sign and the point
    // there is room for 89 decimals.
    char text[400];
    const auto end = std::to_chars(text, text + sizeof text, x, std::chars_format::fixed, decimals).ptr;
    return std::string(text, end);
}

}  // namespace

std::string clean_number_text(const std::string& text, const std::string& allowed) {
    std::string result;
    // A "-" is kept only while nothing has been kept before it, so "12-3" becomes "123" and "a-5"
    // becomes "-5".
    for (char c : text) {
        if (allowed.find(c) != std::string::npos && (c != '-' || result.empty())) result += c;
    }
    const char separator = cleaning_separator();
    // The first separator stays and later ones go: with a comma, "1,2,3" becomes "1,23" and "5,"
    // becomes "5". safe_int allows no separator, so its texts skip this block.
    const size_t first = result.find(separator);
    if (first != std::string::npos) {
        result.erase(std::remove(result.begin() + static_cast<long>(first) + 1, result.end(), separator),
                     result.end());
        if (result.size() >= 2 && result[0] == '-' && result[1] == separator) {
            result.erase(1, 1);
        } else if (!result.empty() && result[0] == separator) {
            result.erase(0, 1);
        }
        if (!result.empty() && result.back() == separator) result.pop_back();
    }
    return result.empty() || result == "-" ? "0" : result;
}

std::int64_t safe_int(std::string_view text) {
    std::int64_t value = 0;
    // The numbers of song records are plain digits, which cleaning would leave as they are; a list of a
    // hundred thousand songs reads them all. Eighteen digits cannot overflow.
    if (!text.empty() && text.size() <= 18) {
        size_t i = 0;
        for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) value = value * 10 + (text[i] - '0');
        if (i == text.size()) return value;
        value = 0;
    }
    // Signs, blanks and longer texts come here: "1 234" cleans to "1234", and an empty text to "0"
    // without a report. Since only digits and a leading "-" can remain, the check below fails only
    // for a number outside the 64-bit range.
    const std::string cleaned = clean_number_text(std::string(text), "0123456789-");
    const auto [end, error] = std::from_chars(cleaned.data(), cleaned.data() + cleaned.size(), value);
    if (error != std::errc() || end != cleaned.data() + cleaned.size()) {
        report_integer_conversion_failure(cleaned);
        return 0;
    }
    return value;
}

double safe_float(const std::string& text) {
    std::string unified = text;
    const char separator = platform::decimal_separator();
    // Both signs become the system's separator before cleaning, because clean_number_text treats
    // only that one as the decimal separator.
    if (is_comma_or_point(separator)) {
        for (char& c : unified) {
            if (is_comma_or_point(c)) c = separator;
        }
    }
    // The mantissa and the exponent are cleaned apart, so each may keep its own "-": "1,5e-3"
    // becomes "1,5E-3" under a comma. A missing exponent cleans to "0", so "2e" reads as 2. A text
    // that starts with the letter has no mantissa and is cleaned whole: "e5" reads as 5.
    size_t exponent = unified.find('e');
    if (exponent == std::string::npos) exponent = unified.find('E');
    const std::string cleaned =
        exponent == std::string::npos || exponent == 0
            ? clean_number_text(unified, "0123456789-.,")
            : clean_number_text(unified.substr(0, exponent), "0123456789-.,") + "E" +
                  clean_number_text(unified.substr(exponent + 1), "0123456789-");
    const auto value = parse_real(cleaned);
    if (!value) {
        report_real_conversion_failure(cleaned);
        return 0;
    }
    return *value;
}

std::string float_text(double value) {
    char text[64];
    // Fifteen significant digits hide binary rounding noise: 0.1 + 0.2 is written as 0.3, not
    // 0.30000000000000004.
    const auto end = std::to_chars(text, text + sizeof text, value, std::chars_format::general, 15).ptr;
    std::string result(text, end);
    std::replace(result.begin(), result.end(), '.', platform::decimal_separator());
    return result;
}

std::string count_words_of_text(const std::string& number_text, const std::string& one, const std::string& few,
                                const std::string& many) {
    return count_words(one, few, safe_int(number_text), many);
}

double proportion(double a, double b, double c) { return b == 0 ? 0 : a / b * c; }

namespace {

// x with as many decimals as make it `length` characters long, none when its integer part is that long
// already, with the system's decimal separator.
std::string number_of_length(double x, int length) {
    const double whole = std::trunc(x);
    // The extra 1 taken off below is for the separator: 12.345 at length 4 has two integer digits,
    // which leaves one decimal, "12.3". A zero integer part counts as one character, so 0.5 at
    // length 4 gives "0.50".
    const int integer_length = whole == 0 ? 1 : static_cast<int>(fixed_text(whole, 0).size());
    std::string text = fixed_text(x, std::max(0, length - integer_length - 1));
    std::replace(text.begin(), text.end(), '.', platform::decimal_separator());
    return text;
}

}  // namespace

std::string percent_text(double x, int length) { return number_of_length(x, length) + "%"; }

std::string size_text(int characters, int family, std::int64_t value) {
    static const std::array<std::array<const char*, 4>, 4> unit_words{{
        {"б", "Кб", "Мб", "Гб"},
        {"бит", "Кбит", "Мбит", "Гбит"},
        {"Б", "КБ", "МБ", "ГБ"},
        {"байт", "Кбайт", "Мбайт", "Гбайт"},
    }};
    // Thresholds in powers of ten, divisors in powers of 1024: 1000 bytes already show as 0.977 KB.
    double shown = static_cast<double>(value);
    size_t unit = 0;
    // Each pass divides the original value, not the previous quotient, and the first threshold not
    // reached ends the loop. 1500 passes 1e3 only, so it shows as 1500 / 1024, "1.46" at length 4,
    // with the kilo word. Three thresholds keep unit within the four words of a family.
    for (const auto& [threshold, divisor] : {std::pair{1e3, 1024.0}, {1e6, 1048576.0}, {1e9, 1073741824.0}}) {
        if (static_cast<double>(value) < threshold) break;
        shown = static_cast<double>(value) / divisor;
        ++unit;
    }
    std::string text = number_of_length(shown, characters);
    if (family >= 1 && family <= 4) text += " " + platform::cp1251(unit_words[static_cast<size_t>(family - 1)][unit]);
    return text;
}

std::string percent_of(int length, double part, double whole) {
    // A zero whole is replaced by 0 of 1, so nothing is divided by zero and the result at length 4
    // is "0.00%", whatever the part was.
    if (whole == 0) {
        part = 0;
        whole = 1;
    }
    return percent_text(part / whole * 100, length);
}

int max_of(const std::vector<int>& values) {
    // An empty list has no element to dereference, so it gives 0, which a caller cannot tell from
    // a real 0.
    return values.empty() ? 0 : *std::max_element(values.begin(), values.end());
}

int min_of(const std::vector<int>& values) {
    return values.empty() ? 0 : *std::min_element(values.begin(), values.end());
}

double min_of_reals(const std::vector<double>& values) {
    return values.empty() ? 0 : *std::min_element(values.begin(), values.end());
}

}  // namespace korvint
