#pragma once
// The error log "Ошибки программы.txt" and the error report. A guarded procedure sets `error_text` to a
// step marker before each risky step; when a step fails, its handler puts the procedure prefix in front
// and logs the line. A failure that repeats on every tick is logged and reported once.
#include <cstdint>
#include <string>

namespace korvint {

// Describes the step that is running; shared by every guarded procedure of the program.
inline std::string error_text;

// The error log's path, fixed when the library starts; the program folder's "Ошибки программы.txt"
// until then.
const std::string& error_log_path();
void set_error_log_path(const std::string& path);

// Appends error_text with the date and time unless the log's last line already holds it; then asks for
// the error report when told to (nothing at all happens for a repeat). The report comes on the event
// loop's next turn, so that the ticks go on underneath it.
void log_error(bool show_report);
void log_error_and_report();

// Logs the text (and asks for the report when told to), unless a failure with the same key (a path,
// usually) was logged by this call within the last hour. A failure that lasts (a file that cannot be
// written for good, a song that never opens) must not add a line at every tick of a program that runs for
// months; a suppressed failure writes nothing and shows nothing. error_text is left as it was.
void log_error_hourly(const std::string& key, const std::string& text, bool show_report = false);

// Logs once an hour per file, as log_error_hourly does, the message followed by the file's path ("Невозможно
// записать файл: " and the path). The error log's own failures are not logged: that line could not be
// written either.
void log_file_failure(const std::string& message, const std::string& path);

// The report that counts the logged errors and offers the error list; one at a time.
void show_error_report();

// The number, a blank and the word form that agrees with it: count_words("ошибка", "ошибки", n, "ошибок").
std::string count_words(const std::string& one, const std::string& few, std::int64_t n, const std::string& many);

// A plain notice with an OK button; an empty caption means the application title.
void show_notice(const std::string& text, const std::string& caption = "");

// The messages of the tolerant number conversions, with the cleaned text that could not be converted. The
// value may stand in a file that a tick reads twenty times a second, and a box inside a tick would hold the
// music until somebody clicks: the message comes on the event loop's next turn, one box at a time (a
// request meanwhile is dropped), and at most once an hour for the same text.
void report_integer_conversion_failure(const std::string& cleaned_text);
void report_real_conversion_failure(const std::string& cleaned_text);

}  // namespace korvint
