/*
 * Builds message requests and passes them to the dialog seam, which shows them and gives back a
 * button number. The notice, the yes/no question and the free-caption box all go through
 * show_sound_box, which moves the captions up and lets one box at a time through by a shared flag.
 * system_yes_no goes to the seam directly and neither reads nor sets that flag.
 */
#include "korvint/message_box.h"

#include <array>

#include "korvint/app_identity.h"
#include "korvint/dialog_seam.h"
#include "platform/cp1251.h"

namespace korvint {
namespace {

bool box_open = false;

// A lone second or third caption becomes the first button; with no caption at all the box gets one
// blank button, so that it can always be closed by a button.
std::array<std::string, 3> compacted(std::array<std::string, 3> buttons) {
    // Takes at most two passes: {"", "", "OK"} becomes {"", "OK", ""} and then {"OK", "", ""}. A
    // gap in the middle closes in one, {"A", "", "C"} giving {"A", "C", ""}. The blank caption
    // ends the loop when all three are empty.
    do {
        if (buttons[0].empty()) {
            buttons[0].swap(buttons[1]);
            buttons[1].swap(buttons[2]);
        }
        if (buttons[1].empty()) buttons[1].swap(buttons[2]);
        if (buttons[0].empty() && buttons[1].empty() && buttons[2].empty()) buttons[0].push_back(' ');
    } while (buttons[0].empty());
    return buttons;
}

const std::string& yes_caption() {
    static const std::string yes = platform::cp1251("Да");
    return yes;
}

const std::string& no_caption() {
    static const std::string no = platform::cp1251("Нет");
    return no;
}

int show_sound_box(const std::string& caption, const std::string& text, const std::array<std::string, 3>& buttons,
                   int kind, int default_button) {
    const MessageRequest request{MessageStyle::sound_box, kind, caption.empty() ? application_title() : caption, text,
                                 compacted(buttons), default_button};
    // Returns before the guard is made, whose destructor would otherwise mark the outer box as
    // closed.
    if (box_open) return 3;
    struct OpenBox {
        OpenBox() { box_open = true; }
        ~OpenBox() { box_open = false; }
    } open_box;
    return dialogs().message(request);
}

}  // namespace

int sound_message_box(const std::string& caption, const std::string& text, const std::string& button1,
                      const std::string& button2, const std::string& button3, int kind) {
    return show_sound_box(caption, text, {button1, button2, button3}, kind, 1);
}

bool sound_box_open() { return box_open; }

int info_box(const std::string& caption, const std::string& text) {
    return sound_message_box(caption, text, "OK", "", "", 2);
}

int ask_yes_no(const std::string& caption, const std::string& text, int default_button) {
    // The empty third caption keeps 3 free to mean closed or refused, so callers must test for 1,
    // not for "other than 2".
    return show_sound_box(caption, text, {yes_caption(), no_caption(), ""}, 3, default_button);
}

bool system_yes_no(const std::string& caption, const std::string& text) {
    const MessageRequest request{MessageStyle::question, 4, caption.empty() ? application_title() : caption, text,
                                 {yes_caption(), no_caption(), ""}};
    // Every answer but 1 counts as no.
    return dialogs().message(request) == 1;
}

}  // namespace korvint
