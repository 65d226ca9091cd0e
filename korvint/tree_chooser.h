#pragma once
// The tree chooser: a modal window with a prompt above a tree of the drives' folders (and, on request,
// their files and hidden entries), "OK" and "Отмена". One chooser at a time: a call while one is open
// returns false at once and shows nothing.
#include <string>

#include "korvint/dialog_seam.h"

namespace korvint {

// True when the user confirmed with "OK". `kinds` is a set of TreeKinds; `root_folder`, when not empty, is
// the drive path the tree starts at. Both outputs are emptied on return; after "OK" `selected_path` is the
// selected entry's drive path (empty when nothing is selected) and `root_folder` its folder. An empty
// caption or prompt stands for the chooser's own texts.
bool choose_in_tree(const std::string& caption, const std::string& prompt, int kinds, std::string& root_folder,
                    std::string& selected_path);
// Folders only; the tree starts at `folder` when it is not empty, and after "OK" `folder` is the selected
// folder (empty otherwise).
bool choose_folder(const std::string& caption, const std::string& prompt, std::string& folder);
// Folders, files and hidden entries; after "OK" `path` is the selected entry and `folder` its folder.
bool choose_file(const std::string& caption, const std::string& prompt, std::string& path, std::string& folder);

}  // namespace korvint
