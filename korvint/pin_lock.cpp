/*
 * Guards the program with a PIN kept in lock_pin. Locking is a chain of dialogs, each a condition
 * for the next: a question, then two entries that must be equal before the PIN is stored. A
 * matching entry later clears it, and every refused, empty or wrong answer leaves lock_pin as it
 * was.
 */
#include "korvint/pin_lock.h"

#include "korvint/app_identity.h"
#include "korvint/error_log.h"
#include "korvint/input_dialog.h"
#include "korvint/message_box.h"
#include "korvint/text_helpers.h"
#include "platform/cp1251.h"

namespace korvint {
namespace {

using platform::cp1251;

std::string ask_pin(const char* utf8_prompt) { return input_field("", cp1251(utf8_prompt), "", "", '*'); }

}  // namespace

bool lock_program(const std::string& extra_text) {
    static const std::string question = cp1251(
        "При блокировании программы \"%s\" никакие функции работать не будут. Она будет работать в автономном "
        "режиме. Поэтому Вам необходимо настроить эту программу перед блокировкой. Хотите заблокировать "
        "программу?%sВнимание! Для блокировки программы необходимо дважды ввести PIN-код. Программа не сохраняет "
        "PIN-код на компьютере, уничтожает при его разблокировке (или при закрытии программы).");
    // The first %s takes the program's title, the second a line break; any answer but 1 ends the
    // attempt.
    if (ask_yes_no("", fill_template(question, {application_title(), "\r"})) != 1) return false;
    const std::string first = ask_pin("Введите PIN-код");
    // An empty PIN cannot lock anything, because an empty lock_pin means unlocked.
    if (first.empty()) return false;
    const std::string second = ask_pin("Введите PIN-код еще раз");
    if (second.empty()) return false;
    if (first != second) {
        show_notice(cp1251("Пароли не совпали! Программа не заблокирована!"));
        return false;
    }
    // Stored before the notice, so that the lock already holds while the notice is shown.
    lock_pin = first;
    show_notice(cp1251("Программа заблокирована!") + (extra_text.empty() ? "" : "\r" + extra_text));
    return true;
}

bool unlock_program() {
    if (ask_pin("Введите PIN-код") == lock_pin) {
        lock_pin.clear();
        show_notice(cp1251("Программа разблокирована!"));
        return true;
    }
    show_notice(cp1251("Пароль введен неверно! Программа не разблокирована!"));
    return false;
}

void show_locked_notice(const std::function<void()>& exit_handler) {
    static const std::string text = cp1251(
        "Программа \"%s\" заблокирована! Для продолжения работы нажмите \"OK\". Для закрытия программы нажмите "
        "\"Выход\".");
    // Answer 2 is the second button, "Выход"; with an empty handler it does nothing.
    if (sound_message_box("", fill_template(text, {application_title()}), "OK", cp1251("Выход"), "", 3) == 2 &&
        exit_handler) {
        exit_handler();
    }
}

}  // namespace korvint
