#pragma once
// Reports kept as CSV files that a Russian spreadsheet opens directly: Windows-1251, CR LF line ends,
// fields separated by ";". A field holding ";", a double quote or a line break is put in double quotes,
// with each of its quotes doubled.
#include <string>
#include <string_view>
#include <vector>

namespace korvint {

using CsvRecord = std::vector<std::string>;

// The record as one line, without its line end.
std::string csv_line(const CsvRecord& fields);

// The records of a file's text, quotes undone; a quoted line break stays inside its field.
std::vector<CsvRecord> csv_records(std::string_view text);

// Appends the record to the file with one write, so that a crash loses at most this line and never an
// earlier one. A file that is absent or empty gets the header line first, in the same write; a last line
// that a crash left without its line end is ended first. False when the file could not be written.
bool append_csv_record(const std::string& path, const CsvRecord& header, const CsvRecord& fields);

// The records of a CSV file of the program; none when it is absent or cannot be read.
std::vector<CsvRecord> read_csv_file(const std::string& path);

}  // namespace korvint
