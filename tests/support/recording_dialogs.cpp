/*
 * Plays the part of the user in dialogs. Each question is recorded first, then while_showing runs,
 * and only then is the front answer taken from the script, so the hook can still supply the answer
 * to the dialog that is showing. The constructor installs the object and the destructor installs
 * null, so the last object made is the one that answers.
 */
#include "tests/support/recording_dialogs.h"

namespace testing_support {
namespace {

// The next answer of a script, or the given one when the script has run out.
template <typename Answer>
Answer next_answer(std::deque<Answer>& script, Answer when_empty) {
    if (script.empty()) return when_empty;
    Answer answer = script.front();
    script.pop_front();
    return answer;
}

}  // namespace

RecordingDialogs::RecordingDialogs() { korvint::install_dialogs(this); }

RecordingDialogs::~RecordingDialogs() { korvint::install_dialogs(nullptr); }

int RecordingDialogs::message(const korvint::MessageRequest& request) {
    messages.push_back(request);
    if (while_showing) while_showing();
    return next_answer(answers, 1);
}

std::optional<korvint::TextList> RecordingDialogs::input(const korvint::InputRequest& request) {
    inputs.push_back(request);
    if (while_showing) while_showing();
    // A scripted nullopt is used up as one cancel, so a test can cancel the second dialog and
    // still answer the third.
    return next_answer(entries, std::optional<korvint::TextList>());
}

std::optional<std::string> RecordingDialogs::open_file(const std::string& filter, const std::string& folder) {
    file_filters.push_back(filter);
    file_folders.push_back(folder);
    if (while_showing) while_showing();
    return next_answer(chosen_files, std::optional<std::string>());
}

std::optional<std::string> RecordingDialogs::save_file(const std::string& folder) {
    save_folders.push_back(folder);
    if (while_showing) while_showing();
    return next_answer(chosen_save_names, std::optional<std::string>());
}

std::optional<std::string> RecordingDialogs::tree_choice(const korvint::TreeRequest& request) {
    trees.push_back(request);
    if (while_showing) while_showing();
    return next_answer(tree_choices, std::optional<std::string>());
}

// Only the lines are kept; the caption is dropped and while_showing does not run.
void RecordingDialogs::error_list(const std::string&, const korvint::TextList& lines) { error_lists.push_back(lines); }

}  // namespace testing_support
