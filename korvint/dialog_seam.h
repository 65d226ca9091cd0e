#pragma once
// The seam through which the library shows its message boxes and the error list. The program installs
// its windows; tests install a responder that records each request and scripts the answer.
#include <array>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "korvint/text_list.h"

namespace korvint {

enum class MessageStyle {
    sound_box,  // the library's own box with picture and sound; `kind` chooses them
    notice,     // a plain system box with one OK button
    error,      // the system's error dialog with one OK button
    question,   // a plain system question with "Да" and "Нет"
};

struct MessageRequest {
    MessageStyle style = MessageStyle::sound_box;
    int kind = 4;         // 0 critical, 1 error, 2 information, 3 question, 4 plain, 5-255 plain indented
    std::string caption;  // never empty: the application title stands in for an empty one
    std::string text;
    std::array<std::string, 3> buttons;  // an empty caption means no such button
    int default_button = 1;              // the one that Enter presses
};

// What the input dialog asks: one row a prompt and an edit field; the lists may be shorter than the rows.
struct InputRequest {
    std::string caption;  // never empty
    TextList prompts;
    TextList defaults;
    TextList masks;
    std::string password_chars;  // one character a row; '\0' or a missing one: visible text
    TextList side_captions;
    std::vector<std::function<void()>> side_handlers;
};

// The kinds of entries the tree chooser shows, combined as a set: folders only is 1, everything is 7.
enum TreeKinds : int { tree_folders = 1, tree_files = 2, tree_hidden = 4 };

// What the tree chooser shows: its texts, the kinds of entries and where the tree starts.
struct TreeRequest {
    std::string caption;  // never empty
    std::string prompt;
    int kinds = tree_folders;
    std::string root;  // a drive path; empty: every drive
};

class Dialogs {
public:
    virtual ~Dialogs() = default;
    // Shows the box modally; the number of the button pressed, 3 when the box was closed.
    virtual int message(const MessageRequest& request) = 0;
    // Shows the input dialog modally; the texts of the fields in row order (untrimmed), nothing when the
    // user cancelled.
    virtual std::optional<TextList> input(const InputRequest& request) = 0;
    // A file-open dialog with a filter of "description|pattern" pairs, opening in the folder (a drive
    // path; empty: wherever the system puts it); the chosen file as a drive path, nothing when the user
    // cancelled.
    virtual std::optional<std::string> open_file(const std::string& filter, const std::string& folder) = 0;
    // A file-save dialog without filter or default extension, opening in the folder (as open_file); the
    // chosen name as a drive path, nothing when the user cancelled.
    virtual std::optional<std::string> save_file(const std::string& folder) = 0;
    // Shows the tree chooser modally; after "OK" the selected entry as a drive path (empty when nothing is
    // selected or no drive path can name it), nothing when the user cancelled or closed it.
    virtual std::optional<std::string> tree_choice(const TreeRequest& request) = 0;
    // Shows the error log's lines in the error list window, modally.
    virtual void error_list(const std::string& caption, const TextList& lines) = 0;
};

Dialogs& dialogs();

// Installs the dialogs to use; nullptr brings back the console stand-in, which writes each message to the
// standard error stream and answers 3, as a box closed without a choice, and cancels every input.
void install_dialogs(Dialogs* dialogs);

}  // namespace korvint
