/*
 * Turns a weekday's volume line into steps and back, and finds the step that holds at a given
 * moment. Reading goes from day_volume_steps, which takes the day's text from find_day, to
 * check_volume_steps, which cuts it at semicolons, and to read_step, which checks the time and
 * then the volume of one piece. Writing goes from volume_steps_text through volume_day_line to
 * set_volume_day. scheduled_volume reads the list it is given anew on each call and keeps nothing
 * between calls, so an edited list counts from the next call on.
 */
#include "engine/volume_schedule.h"

#include <charconv>
#include <cmath>
#include <cstdio>

#include "korvint/date_time_text.h"
#include "korvint/paths.h"
#include "korvint/text_helpers.h"
#include "korvint/text_store.h"
#include "korvint/work_schedule.h"
#include "platform/cp1251.h"

namespace engine {

using platform::cp1251;

namespace {

constexpr std::int64_t whole_day_ms = 86400000;
constexpr int days_in_week = 7;

const std::string& volume_attribute() {
    static const std::string attribute = cp1251("громкость");
    return attribute;
}

// The number must fill the whole text: from_chars skips no blank and takes no plus sign, and
// stopping before the end refuses "12a". A number too large for int is refused too. A minus sign
// does pass, so the callers check for negative values.
std::optional<int> whole_number(const std::string& text) {
    int value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return value;
}

// "hh.mm" (or "h.mm", or with ":") as milliseconds since midnight.
std::optional<std::int64_t> time_of_day(const std::string& text) {
    const auto separator = text.find_first_of(".:");
    if (separator == std::string::npos) return std::nullopt;
    const auto hours = whole_number(text.substr(0, separator));
    const std::string minutes_text = text.substr(separator + 1);
    // Minutes need two characters, so "8.5" is refused instead of being read as 08:05. "8.30"
    // gives (8 * 60 + 30) * 60000 = 30600000.
    const auto minutes = minutes_text.size() == 2 ? whole_number(minutes_text) : std::nullopt;
    if (!hours || !minutes || *hours < 0 || *hours > 23 || *minutes < 0 || *minutes > 59) return std::nullopt;
    return (*hours * 60 + *minutes) * 60000LL;
}

std::optional<int> volume_percent(std::string text) {
    // The sign goes before the trimming, so "60 %" becomes "60 " and then 60.
    if (!text.empty() && text.back() == '%') text.pop_back();
    const auto percent = whole_number(korvint::trim_blanks(text));
    if (!percent || *percent < 0 || *percent > 100) return std::nullopt;
    return percent;
}

// One step "hh.mm NN", or the message that tells what is wrong with it.
std::optional<VolumeStep> read_step(const std::string& step, std::string& message) {
    static const std::string time_wrong = cp1251("\"%s\" - неверно записано время!");
    static const std::string volume_wrong = cp1251("\"%s\" - громкость должна быть от 0 до 100!");
    const auto blank = step.find(' ');
    const auto start = time_of_day(step.substr(0, blank));
    if (!start) {
        message = korvint::fill_template(time_wrong, {step});
        return std::nullopt;
    }
    // Without a blank the whole step was tried as the time, so a lone "08.00" gets this far and is
    // refused for its volume.
    const auto percent = blank == std::string::npos ? std::nullopt : volume_percent(step.substr(blank + 1));
    if (!percent) {
        message = korvint::fill_template(volume_wrong, {step});
        return std::nullopt;
    }
    return VolumeStep{*start, *percent};
}

}  // namespace

VolumeStepsCheck check_volume_steps(const std::string& text) {
    VolumeStepsCheck check;
    std::string rest = text;
    while (!rest.empty()) {
        const auto separator = rest.find(';');
        const std::string step = korvint::trim_blanks(rest.substr(0, separator));
        rest = separator == std::string::npos ? "" : rest.substr(separator + 1);
        // An empty piece is no fault, so a closing or doubled ";" is allowed.
        if (step.empty()) continue;
        const auto read = read_step(step, check.message);
        if (!read) return check;
        check.steps.push_back(*read);
    }
    return check;
}

std::string volume_steps_text(const std::vector<VolumeStep>& steps) {
    std::string text;
    for (const VolumeStep& step : steps) {
        char written[16];
        const auto minutes = step.start_ms / 60000;
        std::snprintf(written, sizeof written, "%02d.%02d %d", static_cast<int>(minutes / 60), static_cast<int>(minutes % 60),
                      step.percent);
        text += (text.empty() ? "" : "; ") + std::string(written);
    }
    return text;
}

std::string volume_schedule_path() { return korvint::in_exe_folder(cp1251("График громкости.txt")); }

std::vector<VolumeStep> day_volume_steps(const korvint::TextList& schedule, const std::string& tag) {
    // The message is dropped here; a caller that wants to report a faulty step has to use
    // check_volume_steps.
    return check_volume_steps(korvint::find_day(schedule, tag, volume_attribute()).intervals).steps;
}

std::string volume_day_line(const std::string& tag, const std::vector<VolumeStep>& steps) {
    return "<" + tag + " " + volume_attribute() + "=\"" + volume_steps_text(steps) + "\">";
}

void set_volume_day(korvint::TextList& schedule, const std::string& tag, const std::vector<VolumeStep>& steps) {
    const korvint::DayLine found = korvint::find_day(schedule, tag, volume_attribute());
    // A negative index means that the day has no line yet; the list's size is then the place just
    // past its last line.
    korvint::set_line(schedule, found.index >= 0 ? found.index : static_cast<int>(schedule.size()),
                      volume_day_line(tag, steps));
}

std::optional<ScheduledVolume> scheduled_volume(const korvint::TextList& schedule, platform::DateTime moment) {
    const platform::DateTime today = std::floor(moment);
    // Compared in whole milliseconds: a step at 11:00 holds from the clock's 11:00:00.000 on.
    const std::int64_t moment_ms = std::llround((moment - today) * whole_day_ms);
    // Today first, then the days before it; a week back, today's weekday comes again with its earlier steps.
    for (int back = 0; back <= days_in_week; ++back) {
        std::optional<std::int64_t> latest_ms;
        int percent = 0;
        for (const VolumeStep& step : day_volume_steps(schedule, korvint::weekday_tag(today - back))) {
            // Steps of earlier days become negative, counted from today's midnight. If the only
            // step is Monday 19:30 and the moment is Monday 10:00, today's 70200000 is later than
            // 36000000 and does not count; the pass with back = 7 gives 70200000 - 604800000 =
            // -534600000, last Monday's step.
            const std::int64_t since_ms = step.start_ms - back * whole_day_ms;
            // The steps need not be sorted, as the latest fitting time wins; of two steps at the
            // same time, the one written later does.
            if (since_ms <= moment_ms && (!latest_ms || since_ms >= *latest_ms)) {
                latest_ms = since_ms;
                percent = step.percent;
            }
        }
        if (latest_ms) return ScheduledVolume{today + static_cast<double>(*latest_ms) / whole_day_ms, percent};
    }
    return std::nullopt;
}

}  // namespace engine
