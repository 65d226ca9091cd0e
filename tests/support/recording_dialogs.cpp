#include "tests/support/recording_dialogs.h"

namespace testing_support {

RecordingDialogs::RecordingDialogs() { korvint::install_dialogs(this); }

RecordingDialogs::~RecordingDialogs() { korvint::install_dialogs(nullptr); }

int RecordingDialogs::message(const korvint::MessageRequest& request) {
    messages.push_back(request);
    if (while_showing) while_showing();
    if (answers.empty()) return 1;
    const int answer = answers.front();
    answers.pop_front();
    return answer;
}

std::optional<korvint::TextList> RecordingDialogs::input(const korvint::InputRequest& request) {
    inputs.push_back(request);
    if (while_showing) while_showing();
    if (entries.empty()) return std::nullopt;
    auto entry = entries.front();
    entries.pop_front();
    return entry;
}

std::optional<std::string> RecordingDialogs::open_file(const std::string& filter) {
    file_filters.push_back(filter);
    if (while_showing) while_showing();
    if (chosen_files.empty()) return std::nullopt;
    auto chosen = chosen_files.front();
    chosen_files.pop_front();
    return chosen;
}

void RecordingDialogs::error_list(const std::string&, const korvint::TextList& lines) { error_lists.push_back(lines); }

}  // namespace testing_support
