/*
 * Writes and reads reports as lines of fields separated by ";". Appending looks at the end of the
 * present file, then joins any header or missing line end with the new record into one block of
 * bytes. Reading takes the whole text and walks it once, with a flag for being inside quotes. A
 * failed append is logged and returned as false; a failed read just gives no records.
 */
#include "korvint/csv_file.h"

#include <optional>

#include "korvint/file_io.h"
#include "korvint/paths.h"
#include "korvint/text_store.h"

namespace korvint {
namespace {

std::string csv_field(const std::string& text) {
    if (text.find_first_of(";\"\r\n") == std::string::npos) return text;
    std::string quoted = "\"";
    for (const char c : text) {
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

bool ends_a_line(char c) { return c == '\n' || c == '\r'; }

}  // namespace

std::string csv_line(const CsvRecord& fields) {
    std::string line;
    for (size_t i = 0; i < fields.size(); ++i) line += (i ? ";" : "") + csv_field(fields[i]);
    return line;
}

std::vector<CsvRecord> csv_records(std::string_view text) {
    std::vector<CsvRecord> records;
    CsvRecord record;
    std::string field;
    bool quoted = false;
    const auto end_record = [&] {
        record.push_back(std::move(field));
        records.push_back(std::move(record));
        // A moved-from string or vector has unspecified contents, so both are cleared before the
        // next record.
        field.clear();
        record.clear();
    };
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            if (c != '"') {
                field += c;
            } else if (i + 1 < text.size() && text[i + 1] == '"') {
                // Two quotes inside quoting stand for one, so the second is skipped; a lone quote
                // ends the quoting.
                field += c;
                ++i;
            } else {
                quoted = false;
            }
        } else if (c == '"') {
            quoted = true;
        } else if (c == ';') {
            record.push_back(std::move(field));
            field.clear();
        } else if (ends_a_line(c)) {
            // CR LF is one line end. Without the skip, the LF would add a record of one empty
            // field.
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
            end_record();
        } else {
            field += c;
        }
    }
    // A last line without its line end still counts, while a text that ends with one leaves
    // nothing pending and adds no empty record.
    if (!field.empty() || !record.empty()) end_record();
    return records;
}

namespace {

// The bytes to append: the header before the first line, a line end after a line that a crash cut short.
std::optional<std::string> bytes_to_append(const std::optional<std::filesystem::path>& present, const CsvRecord& header,
                                           const CsvRecord& fields) {
    // One byte is enough to choose what goes first. An absent file counts as an empty one; a tail
    // that cannot be read stops the append.
    const auto tail = present ? read_file_tail(*present, 1, file_open_attempts) : std::optional<std::string>("");
    if (!tail) return std::nullopt;
    std::string bytes;
    if (tail->empty()) {
        bytes = csv_line(header) + "\r\n";
    } else if (!ends_a_line(tail->back())) {
        bytes = "\r\n";
    }
    return bytes + csv_line(fields) + "\r\n";
}

}  // namespace

bool append_csv_record(const std::string& path, const CsvRecord& header, const CsvRecord& fields) {
    const auto present = present_file(path);
    // present stays empty for a file not found, which makes bytes_to_append start with the header.
    const auto file = present ? present : native_path_of(path);
    const auto bytes = file ? bytes_to_append(present, header, fields) : std::nullopt;
    if (bytes && append_to_file(*file, *bytes, file_open_attempts)) return true;
    log_unwritable(path);
    return false;
}

std::vector<CsvRecord> read_csv_file(const std::string& path) {
    const auto file = present_file(path);
    if (!file) return {};
    const auto text = read_whole_file(*file, file_open_attempts);
    return text ? csv_records(*text) : std::vector<CsvRecord>{};
}

}  // namespace korvint
