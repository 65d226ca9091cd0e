#pragma once
// Which keys are held down at this moment, as the whole application sees them.

namespace platform {

// Digit keys count from the main keyboard and from the numeric keypad alike.
enum class Key { control, shift, v, f, u, escape, f12, digit0, digit1, digit2, digit3, digit4, digit5, digit6,
                 digit7, digit8, digit9 };
constexpr int key_count = 17;

constexpr Key digit_key(int digit) { return static_cast<Key>(static_cast<int>(Key::digit0) + digit); }

// True while the key is pressed in any window of the program.
bool key_down(Key key);

// Starts watching the keys, which the first key_down does too: a watcher that looks only after key
// events must see the first of them.
void watch_keys();

// Tests hold keys down by hand: after this call key_down answers from `held` (key_count values, indexed by
// Key) until it is called with nullptr.
void set_held_keys_for_tests(const bool* held);

}  // namespace platform
