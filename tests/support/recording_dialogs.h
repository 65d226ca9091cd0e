#pragma once
// A stand-in for the program's dialogs that records every request and answers from a script.
#include <deque>
#include <functional>
#include <vector>

#include "korvint/dialog_seam.h"

namespace testing_support {

class RecordingDialogs : public korvint::Dialogs {
public:
    RecordingDialogs();  // installs itself
    ~RecordingDialogs() override;  // brings back the default dialogs

    int message(const korvint::MessageRequest& request) override;
    std::optional<korvint::TextList> input(const korvint::InputRequest& request) override;
    std::optional<std::string> open_file(const std::string& filter, const std::string& folder) override;
    std::optional<std::string> save_file(const std::string& folder) override;
    std::optional<std::string> tree_choice(const korvint::TreeRequest& request) override;
    void error_list(const std::string& caption, const korvint::TextList& lines) override;

    std::vector<korvint::MessageRequest> messages;
    std::vector<korvint::TextList> error_lists;
    std::deque<int> answers;                // answer 1 when the script is empty
    std::vector<korvint::InputRequest> inputs;
    std::deque<std::optional<korvint::TextList>> entries;  // cancelled when the script is empty
    std::deque<std::optional<std::string>> chosen_files;  // cancelled when the script is empty
    std::vector<std::string> file_filters;
    std::vector<std::string> file_folders;
    std::deque<std::optional<std::string>> chosen_save_names;  // cancelled when the script is empty
    std::vector<std::string> save_folders;
    std::vector<korvint::TreeRequest> trees;
    std::deque<std::optional<std::string>> tree_choices;  // cancelled when the script is empty
    std::function<void()> while_showing;    // runs inside each dialog, as a timer would under a modal box
};

}  // namespace testing_support
