#pragma once
// The library's message box: a picture, a wrapped text and up to three buttons with free captions.
#include <string>

namespace korvint {

// Shows the box and returns the number of the button pressed (1 to 3); 3 when the box was closed or
// when another box is already open. Empty button captions move up so that the box always has a first
// button; an empty caption means the application title.
int sound_message_box(const std::string& caption, const std::string& text, const std::string& button1,
                      const std::string& button2, const std::string& button3, int kind);

// True while a box of sound_message_box is open: another call would get 3 at once, without a question.
bool sound_box_open();

// A notice with the single button "OK" and the information picture.
int info_box(const std::string& caption, const std::string& text);

// A question with "Да" and "Нет": 1 means yes; 2 and 3 (closed) mean no. Enter presses the default button,
// "Да" unless 2 ("Нет") is given: a question whose "Да" loses something defaults to "Нет".
int ask_yes_no(const std::string& caption, const std::string& text, int default_button = 1);

// A plain system question with the buttons "Да" and "Нет"; true for "Да". An empty caption means the
// application title.
bool system_yes_no(const std::string& caption, const std::string& text);

}  // namespace korvint
