/*
 * Runs the modal tree dialog and splits the one path it gives back into an entry and its folder.
 * choose_in_tree does the work through the dialog seam; choose_folder and choose_file only fix the
 * set of kinds and pass their arguments on.
 */
#include "korvint/tree_chooser.h"

#include "korvint/app_identity.h"
#include "korvint/paths.h"
#include "platform/cp1251.h"

namespace korvint {
namespace {

bool chooser_open = false;

std::string default_prompt(int kinds) {
    if (kinds == tree_folders) return platform::cp1251("Выберите папку");
    if (kinds == (tree_folders | tree_files | tree_hidden)) return platform::cp1251("Выберите файл");
    return {};
}

}  // namespace

bool choose_in_tree(const std::string& caption, const std::string& prompt, int kinds, std::string& root_folder,
                    std::string& selected_path) {
    if (chooser_open) return false;
    struct OpenChooser {
        OpenChooser() { chooser_open = true; }
        // Clears the flag on every way out, an exception from the dialog included; otherwise no
        // later call could open a chooser.
        ~OpenChooser() { chooser_open = false; }
    } open_chooser;
    const TreeRequest request{caption.empty() ? platform::cp1251("Дерево папок или файлов") : caption,
                              prompt.empty() ? default_prompt(kinds) : prompt, kinds, root_folder};
    const auto chosen = dialogs().tree_choice(request);
    // Emptied only after the dialog, because the request takes its start folder from root_folder.
    root_folder.clear();
    selected_path.clear();
    if (!chosen) return false;
    selected_path = *chosen;
    root_folder = folder_of(selected_path);
    return true;
}

bool choose_folder(const std::string& caption, const std::string& prompt, std::string& folder) {
    std::string selected;
    if (!choose_in_tree(caption, prompt, tree_folders, folder, selected)) return false;
    // choose_in_tree left the parent in `folder`; the selected folder itself has to replace it.
    folder = selected;
    return true;
}

bool choose_file(const std::string& caption, const std::string& prompt, std::string& path, std::string& folder) {
    return choose_in_tree(caption, prompt, tree_folders | tree_files | tree_hidden, folder, path);
}

}  // namespace korvint
