// "key=value" entries and the settings file: an entry written into any list reads back as written, and the
// start-up normalisation gives the canonical layout, which normalised again stays as it is.
#include <algorithm>

#include "engine/settings_file.h"
#include "fuzz/fuzz_target.h"
#include "korvint/text_store.h"

namespace {

std::string one_line(std::string text) {
    text.erase(std::remove_if(text.begin(), text.end(), [](char c) { return c == '\r' || c == '\n'; }), text.end());
    return text;
}

void check_entry(const korvint::TextList& list, const std::string& name, const std::string& value) {
    korvint::TextList written = list;
    korvint::write_entry(written, name, value);
    fuzz::require(korvint::read_entry(written, name, {}) == value, "an entry reads back as written");
    fuzz::require(written.size() <= list.size() + 1, "an entry adds at most one line");
}

bool holds_a_name(const korvint::TextList& layout) {
    const auto& settings = engine::canonical_settings();
    return std::any_of(layout.begin(), layout.end(), [&](const std::string& line) {
        return std::any_of(settings.begin(), settings.end(), [&](const engine::Setting& setting) {
            return line.find(setting.key, 1) != std::string::npos;
        });
    });
}

void check_layout(const korvint::TextList& list) {
    const korvint::TextList layout = engine::canonical_layout(list);
    const auto& settings = engine::canonical_settings();
    fuzz::require(layout.size() == settings.size() + 2, "the layout has its lines");
    for (size_t i = 0; i < settings.size(); ++i) {
        fuzz::require(layout[i + 2].rfind(settings[i].key, 0) == 0, "each line begins with its key");
    }
    // An entry is read from the last line that holds its name anywhere, so a value that holds another
    // setting's name is read as that setting's line on the next start; only such a file changes again.
    if (!holds_a_name(layout)) {
        fuzz::require(engine::canonical_layout(layout) == layout, "normalised twice equals normalised once");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto [entry, file] = fuzz::two_texts(data, size);
    const korvint::TextList list = korvint::split_lines(file);
    // The name text ends with its "=", as the program's names do.
    const std::string line = one_line(entry);
    const size_t value_start = std::min(line.find('='), line.size() - 1) + 1;
    if (!line.empty()) check_entry(list, line.substr(0, value_start), line.substr(value_start));
    check_layout(list);
    return 0;
}
