/*
 * Turns a request for typed values into one call of the dialog seam and trims the texts that come
 * back. The shorter forms pass down through input_field and input_fields to input_dialog, which
 * alone checks and sets the flag for an open dialog. An empty result list becomes an empty string
 * on the way back up, and input_number converts that string last.
 */
#include "korvint/input_dialog.h"

#include "korvint/app_identity.h"
#include "korvint/conversions.h"
#include "korvint/dialog_seam.h"
#include "korvint/text_helpers.h"
#include "platform/cp1251.h"

namespace korvint {
namespace {

bool dialog_open = false;

}  // namespace

void input_dialog(const std::string& caption, const TextList& prompts, const TextList& defaults,
                  const TextList& masks, const std::string& password_chars, const TextList& side_captions,
                  const std::vector<std::function<void()>>& side_handlers, TextList& result) {
    // Must come before the guard below: a refused call that had made one would clear the outer
    // dialog's flag on returning.
    if (dialog_open) return;
    struct OpenDialog {
        OpenDialog() { dialog_open = true; }
        ~OpenDialog() { dialog_open = false; }
    } open_dialog;
    const InputRequest request{caption.empty() ? application_title() : caption, prompts, defaults, masks,
                               password_chars, side_captions, side_handlers};
    const auto texts = dialogs().input(request);
    result.clear();
    if (!texts) return;
    for (const std::string& text : *texts) result.push_back(trim_blanks(text));
}

void input_fields(const std::string& caption, const TextList& prompts, const TextList& defaults,
                  const TextList& masks, const std::string& password_chars, TextList& result) {
    input_dialog(caption, prompts, defaults, masks, password_chars, {}, {}, result);
}

std::string input_field(const std::string& caption, const std::string& prompt, const std::string& default_text,
                        const std::string& mask, char password_char) {
    // Starts empty, so a call refused because another dialog is open, which leaves the list
    // untouched, reads the same as a cancel.
    TextList result;
    // A zero password_char gives an empty string, not a string holding one zero character.
    input_fields(caption, {prompt}, {default_text}, {mask}, password_char ? std::string(1, password_char) : "",
                 result);
    return result.empty() ? "" : result[0];
}

std::string input_text_default(const std::string& caption, const std::string& prompt, const std::string& default_text) {
    return input_field(caption, prompt, default_text, "", '\0');
}

std::string input_text(const std::string& caption, const std::string& prompt) {
    return input_field(caption, prompt, "", "", '\0');
}

int input_number(const std::string& caption, const std::string& prompt, int default_value) {
    static const std::string ask_for_number = platform::cp1251("Пожалуйста, введите число!");
    const std::string entry =
        input_text_default(caption, prompt.empty() ? ask_for_number : prompt, std::to_string(default_value));
    // A cancel arrives here as an empty entry, so with a default of 5 it gives 0, not 5; callers
    // cannot tell it from a typed 0.
    return static_cast<int>(safe_int(entry));
}

}  // namespace korvint
