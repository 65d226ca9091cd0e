#pragma once
// The lock of the program: while a PIN is set, the player's options and commands wait. The PIN lives in
// memory only; it is never written, logged or shown, and every start is unlocked.
#include <functional>
#include <string>

namespace korvint {

// The PIN of the current lock; empty means unlocked.
inline std::string lock_pin;

// Asks, then takes the PIN twice; true when the program is now locked. The extra text follows the
// "locked" notice.
bool lock_program(const std::string& extra_text);
// Takes the PIN once; true when it matched and the program is unlocked.
bool unlock_program();
// Tells that the program is locked; "Выход" calls the exit handler.
void show_locked_notice(const std::function<void()>& exit_handler);

}  // namespace korvint
