#pragma once
// The notepad: a window of text lines to read and edit, that creates, opens and saves text files and
// changes its font size. Every call opens a window of its own, with its own text, file name and font size;
// closing a window hides it, and it stays until the program ends.
#include <string>

#include "korvint/text_list.h"

class QWidget;

namespace korvint {

// Whether the file named in the status bar is the one "Сохранить" writes. A report that names a song list
// only says where its lines came from: saving it over that list would destroy the list.
enum class NotepadFile { target, shown_only };

// A new notepad window; returns at once. With `shown_only` the status bar shows the file name but
// "Сохранить" asks for a name as "Сохранить как..." does, until a name was chosen in this window.
// An empty caption is "Блокнот". A window that opens it from under its own modal loop passes itself as
// the owner: the notepad then opens in front of it and takes input while it is open, and goes with it.
void show_notepad(const std::string& caption, const TextList& lines, const std::string& file_name,
                  NotepadFile file = NotepadFile::target, QWidget* owner = nullptr);

}  // namespace korvint
