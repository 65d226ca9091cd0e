// A list file with any bytes and any line ends: the lines read from it hold no line end, the list written
// whole and read again gives the same lines, and reading them as views or only the last one agrees. Its
// text saved as UTF-8 by an editor, with or without a byte-order mark, reads as the same Windows-1251 text.
#include <algorithm>

#include "fuzz/fuzz_target.h"
#include "korvint/text_store.h"
#include "platform/cp1251.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text = fuzz::text_of(data, size);
    const korvint::TextList lines = korvint::split_lines(text);
    fuzz::require(std::none_of(lines.begin(), lines.end(),
                               [](const std::string& line) { return line.find_first_of("\r\n") != std::string::npos; }),
                  "a line holds no line end");
    fuzz::require(korvint::split_lines(korvint::join_lines(lines)) == lines, "split, join and split gives the lines");
    const auto views = korvint::split_line_views(text);
    fuzz::require(std::equal(views.begin(), views.end(), lines.begin(), lines.end()), "views are the lines");
    fuzz::require(korvint::last_line(text) == (lines.empty() ? std::string() : lines.back()),
                  "the last line is the last of the lines");
    std::string in_code_page = text;
    std::replace(in_code_page.begin(), in_code_page.end(), '\x98', '?');  // the one byte without a character
    const std::string utf8 = platform::to_utf8(in_code_page);
    fuzz::require(platform::file_text_as_cp1251(utf8) == in_code_page, "a UTF-8 save reads as its text");
    fuzz::require(platform::file_text_as_cp1251("\xEF\xBB\xBF" + utf8) == in_code_page,
                  "a UTF-8 save with a byte-order mark reads as its text");
    return 0;
}
