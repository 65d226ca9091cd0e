// The tolerant number conversions and the date-time texts: whatever the text, a conversion gives a number
// that is written and read back unchanged, with either decimal separator, and 0 whenever it told the user
// it gave up; cleaning a cleaned text changes nothing.
#include <cmath>

#include "fuzz/fuzz_target.h"
#include "korvint/conversions.h"
#include "korvint/date_time_text.h"
#include "platform/locale_seam.h"

namespace {

// Moments from 1 January 100 to 31 December 9999, the dates a clock can give.
constexpr double first_moment = -657434;
constexpr double last_moment = 2958466;

void check_integer(const std::string& text) {
    const int before = fuzz::messages_shown();
    const std::int64_t value = korvint::safe_int(text);
    fuzz::require(fuzz::messages_shown() == before || value == 0, "a refused integer is 0");
    fuzz::require(korvint::safe_int(std::to_string(value)) == value, "an integer reads back");
    const std::string cleaned = korvint::clean_number_text(text, "0123456789-");
    fuzz::require(korvint::clean_number_text(cleaned, "0123456789-") == cleaned, "cleaning is done at once");
}

void check_real(const std::string& text) {
    const int before = fuzz::messages_shown();
    const double value = korvint::safe_float(text);
    fuzz::require(std::isfinite(value), "a real is finite");
    fuzz::require(fuzz::messages_shown() == before || value == 0, "a refused real is 0");
    const std::string written = korvint::float_text(value);
    const int after = fuzz::messages_shown();
    fuzz::require(korvint::float_text(korvint::safe_float(written)) == written, "a real reads back");
    fuzz::require(fuzz::messages_shown() == after, "a written real is never refused");
}

void check_moment(double moment) {
    if (!(moment >= first_moment && moment < last_moment)) return;
    const std::string stamp = korvint::stamp_text(moment);
    fuzz::require(stamp.size() == 19 && stamp.substr(11) == korvint::time_text(moment), "a stamp is a date and a time");
    fuzz::require(korvint::hour_of(moment) < 24 && korvint::minute_of(moment) < 60 && korvint::second_of(moment) < 60,
                  "a time of day is in range");
    const int weekday = korvint::iso_weekday(moment);
    fuzz::require(weekday >= 1 && weekday <= 7 && !korvint::weekday_tag(moment).empty(), "a weekday has its tag");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::silence_dialogs();
    const std::string text = fuzz::text_of(data, size);
    for (const char separator : {',', '.'}) {
        platform::set_decimal_separator(separator);
        check_integer(text);
        check_real(text);
        check_moment(korvint::safe_float(text));
    }
    platform::set_decimal_separator(0);
    return 0;
}
