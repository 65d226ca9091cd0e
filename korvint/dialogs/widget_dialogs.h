#pragma once
// The program's real dialogs behind the dialog seam: the library's message box with picture and sound,
// the plain system boxes, the input dialog, the tree chooser and the error list window, all Qt widgets built
// in code.
#include <QDialog>
#include <QFileDialog>

#include "korvint/dialog_seam.h"

namespace korvint {

class WidgetDialogs : public Dialogs {
public:
    int message(const MessageRequest& request) override;
    std::optional<TextList> input(const InputRequest& request) override;
    std::optional<std::string> open_file(const std::string& filter, const std::string& folder) override;
    std::optional<std::string> save_file(const std::string& folder) override;
    std::optional<std::string> tree_choice(const TreeRequest& request) override;
    void error_list(const std::string& caption, const TextList& lines) override;

    // The window of a request, built but not shown; tests look at it and press its buttons.
    static std::unique_ptr<QDialog> build_message_box(const MessageRequest& request);
    static std::unique_ptr<QDialog> build_input_dialog(const InputRequest& request);
    static std::unique_ptr<QDialog> build_tree_chooser(const TreeRequest& request);
    // The drive path of the entry selected in a tree chooser; empty when none is, or no drive path names it.
    static std::string tree_selection(const QDialog& chooser);
    static std::unique_ptr<QDialog> build_error_list(const std::string& caption, const TextList& lines);
    // The file dialog of a filter "description|pattern|...": the patterns are file names or "*.*".
    static std::unique_ptr<QFileDialog> build_file_dialog(const std::string& filter);
};

// The system's product name (PRETTY_NAME of the os-release file), Windows-1251; empty when unknown.
std::string windows_product_name(const std::string& os_release = "/etc/os-release");

// The sound file of a message box kind as found on the drives ("?:\WINDOWS\Media\..." tried from C on);
// the XP set when the product name holds "xp" in any letter case. Empty for silent kinds or when no drive
// holds the file.
std::string message_sound_path(int kind, const std::string& product_name);

}  // namespace korvint
