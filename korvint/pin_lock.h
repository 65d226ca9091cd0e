#pragma once
// The lock of the program: while a PIN is set, the player's options and commands wait.
#include <string>

namespace korvint {

// The PIN of the current lock; empty means unlocked. Lives in memory only and is never written anywhere.
inline std::string lock_pin;

}  // namespace korvint
