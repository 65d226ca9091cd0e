#pragma once
// The input dialog: a column of prompts, each followed by an edit field, and "OK" and "Отмена". "OK" is
// refused while every field is empty. One dialog at a time: a request while one is open gets nothing.
#include <functional>
#include <string>
#include <vector>

#include "korvint/text_list.h"

namespace korvint {

// Fills `result` with the fields' texts, trimmed of blanks, in row order; empties it when cancelled. Does
// nothing (result untouched) while another input dialog is open. An empty caption means the title.
void input_dialog(const std::string& caption, const TextList& prompts, const TextList& defaults,
                  const TextList& masks, const std::string& password_chars, const TextList& side_captions,
                  const std::vector<std::function<void()>>& side_handlers, TextList& result);
void input_fields(const std::string& caption, const TextList& prompts, const TextList& defaults,
                  const TextList& masks, const std::string& password_chars, TextList& result);

// One field: the trimmed text, empty when cancelled.
std::string input_field(const std::string& caption, const std::string& prompt, const std::string& default_text,
                        const std::string& mask, char password_char);
std::string input_text_default(const std::string& caption, const std::string& prompt, const std::string& default_text);
std::string input_text(const std::string& caption, const std::string& prompt);
// The entry as a whole number by the tolerant conversion; 0 when cancelled.
int input_number(const std::string& caption, const std::string& prompt, int default_value);

}  // namespace korvint
