#include "korvint/error_log.h"

#include <QCoreApplication>
#include <QTimer>

#include <map>

#include "korvint/app_identity.h"
#include "korvint/date_time_text.h"
#include "korvint/dialog_seam.h"
#include "korvint/file_io.h"
#include "korvint/message_box.h"
#include "korvint/path_text.h"
#include "korvint/paths.h"
#include "korvint/text_helpers.h"
#include "korvint/text_store.h"
#include "platform/clock.h"
#include "platform/cp1251.h"
#include "platform/locale_seam.h"

namespace korvint {
namespace {

using platform::cp1251;

std::string& configured_log_path() {
    static std::string path;
    return path;
}

bool report_showing = false;
bool report_requested = false;

// The report is shown on the next turn of the event loop, never inside the failing procedure: a timer
// handler that waited for the box would stop the music until somebody clicks, since a timer does not
// fire again while its own handler runs. A request while one is waiting or shown is dropped.
void request_error_report() {
    if (report_showing || report_requested) return;
    report_requested = true;
    QTimer::singleShot(0, QCoreApplication::instance(), [] {
        report_requested = false;
        show_error_report();
    });
}

constexpr double one_hour = 1.0 / 24;

// When each key last came to first_in_the_hour: the keys of log_error_hourly and the conversion messages.
std::map<std::string, platform::DateTime>& hourly_seen() {
    static std::map<std::string, platform::DateTime> seen;
    return seen;
}

// True, and the moment noted, when the key did not come within the last hour. A clock set back counts as a
// new hour, so that the limit never silences a key for good.
bool first_in_the_hour(const std::string& key) {
    const platform::DateTime now = platform::now();
    const auto last = hourly_seen().find(key);
    if (last != hourly_seen().end() && now >= last->second && now - last->second < one_hour) return false;
    hourly_seen()[key] = now;
    return true;
}

bool conversion_message_requested = false;

// A value that cannot be converted may stand in a file that a tick reads twenty times a second: its message
// comes from the event loop, as the error report does, one box at a time, and at most once an hour for the
// same value. A request while a box is waiting or shown is dropped, so that boxes never pile up for nobody
// to click (a list of a thousand damaged records); the value asks again at its next reading.
void request_conversion_message(const std::string& text) {
    if (conversion_message_requested || !first_in_the_hour(text)) return;
    conversion_message_requested = true;
    QTimer::singleShot(0, QCoreApplication::instance(), [text] {
        static const std::string caption = cp1251("Ошибка");
        dialogs().message({MessageStyle::error, 0, caption, text, {"OK", "", ""}});
        conversion_message_requested = false;
    });
}

// How much of the log's end is read to find its last line.
constexpr std::size_t log_tail_bytes = 65536;

// The log only grows, so a line is appended to it rather than the whole file rewritten; only its end is
// read, for the test against the last line. A log that is there but cannot be read gets nothing. False
// when the last line already holds error_text: a repeat.
bool append_log_line() {
    const auto present = present_file(error_log_path());
    std::string tail;
    if (present) {
        const auto read = read_file_tail(*present, log_tail_bytes, file_open_attempts);
        if (!read) return true;
        tail = *read;
    } else if (entry_present(error_log_path())) {
        return true;
    }
    if (!tail.empty() && !error_text.empty() && last_line(tail).find(error_text) != std::string::npos) return false;
    // A log whose last line has no line end (edited by hand) gets one first, as a rewrite would give it.
    const bool needs_line_end = !tail.empty() && tail.back() != '\n' && tail.back() != '\r';
    const std::string line = (needs_line_end ? "\r\n" : "") + error_text + " (" + stamp_text(platform::now()) + ")\r\n";
    const auto file = present ? present : native_path_of(error_log_path());
    if (file) append_to_file(*file, line, file_open_attempts);
    return true;
}

}  // namespace

const std::string& error_log_path() {
    if (configured_log_path().empty()) return configured_log_path() = exe_folder() + cp1251("\\Ошибки программы.txt");
    return configured_log_path();
}

void set_error_log_path(const std::string& path) { configured_log_path() = path; }

void log_error(bool show_report) {
    if (append_log_line() && show_report) request_error_report();
}

void log_error_and_report() { log_error(true); }

void log_error_hourly(const std::string& key, const std::string& text, bool show_report) {
    if (!first_in_the_hour(key)) return;
    const std::string step = error_text;
    error_text = text;
    log_error(show_report);
    error_text = step;
}

void log_file_failure(const std::string& message, const std::string& path) {
    if (path != error_log_path()) log_error_hourly(path, message + path);
}

void show_error_report() {
    if (report_showing || !file_present(error_log_path())) return;
    report_showing = true;
    TextList log;
    load_list(log, error_log_path());
    if (!log.empty()) {
        static const std::string pattern = cp1251(
            "В программе произошло %s.%sСообщите автору этой программы %s (или отправьте ему файл \"%s\")."
            "%sКнопка \"Ошибки\" - посмотреть какие ошибки допустила программа.");
        const std::string text =
            fill_template(pattern, {count_words(cp1251("ошибка"), cp1251("ошибки"), static_cast<std::int64_t>(log.size()),
                                         cp1251("ошибок")),
                             "\r", author_name_dative(), shown_path_text(error_log_path()), "\r\r"});
        const int choice = sound_message_box(application_title() + cp1251(": сообщение"), text, "OK",
                                             cp1251("Ошибки"), "", 2);
        if (choice == 2) dialogs().error_list(application_title() + cp1251(": ошибки"), log);
    }
    report_showing = false;
}

std::string count_words(const std::string& one, const std::string& few, std::int64_t n, const std::string& many) {
    const std::string* word = &many;
    if (n % 10 == 1) word = &one;
    if (n % 10 >= 2 && n % 10 <= 4) word = &few;
    if (n % 100 >= 11 && n % 100 <= 14) word = &many;
    return std::to_string(n) + " " + *word;
}

void show_notice(const std::string& text, const std::string& caption) {
    dialogs().message({MessageStyle::notice, 4, caption.empty() ? application_title() : caption, text, {"OK", "", ""}});
}

namespace {

std::string integer_conversion_text(const std::string& cleaned_text) {
    static const std::string pattern = cp1251(
        "Программа \"%s\" выдала ошибку:%s'%s' is not a valid integer value.%sПеревод ошибки:%sНе могу перевести "
        "'%s'в целое число.%sВозможные причины:%s- Неверно настроен формат отображения чисел. Попробуйте его "
        "отобразить правильно: удалите посторонные символы, оставьте только цифры от 0 до 9 и знак '-'.%s- Ваша "
        "операционная система работает не по-русски. Попробуйте установить операционную систему, которая понимает "
        "русский язык.%s- Ваш процессор перегрелся. Попробуйте на некоторое время выключить компьютер для "
        "охлаждения.%sС уважением, %s");
    return fill_template(pattern, {application_title(), "\r\n", cleaned_text, "\r\n\r\n", "\r\n", cleaned_text,
                                   "\r\n\r\n", "\r\n", "\r\n", "\r\n", "\r\n\r\n", author_name_nominative()});
}

std::string real_conversion_text(const std::string& cleaned_text) {
    static const std::string pattern = cp1251(
        "Программа \"%s\" выдала ошибку:%s'%s' is not a valid floating point value.%sПеревод ошибки:%sНе могу "
        "перевести '%s'в дробное десятичное число.%sВозможные причины:%s- Разделитель целой и дробной части, "
        "настроенный Вашей операционной системой: '%s'. Попробуйте его заменить на ',' или '.'.%s- Ваша "
        "операционная система работает не по-русски. Попробуйте установить операционную систему, которая понимает "
        "русский язык.%s- Ваш процессор перегрелся. Попробуйте на некоторое время выключить компьютер для "
        "охлаждения.%sС уважением, %s");
    return fill_template(pattern, {application_title(), "\r\n", cleaned_text, "\r\n\r\n", "\r\n", cleaned_text,
                                   "\r\n\r\n", "\r\n", std::string(1, platform::decimal_separator()), "\r\n",
                                   "\r\n", "\r\n\r\n", author_name_nominative()});
}

}  // namespace

void report_integer_conversion_failure(const std::string& cleaned_text) {
    request_conversion_message(integer_conversion_text(cleaned_text));
}

void report_real_conversion_failure(const std::string& cleaned_text) {
    request_conversion_message(real_conversion_text(cleaned_text));
}

}  // namespace korvint
