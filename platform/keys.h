#pragma once
// Which keys are held down at this moment, as the whole application sees them.

namespace platform {

enum class Key { control, shift, v, f, u };

// True while the key is pressed in any window of the program.
bool key_down(Key key);

// Tests hold keys down by hand: after this call key_down answers from `held` until it is called with
// nullptr.
void set_held_keys_for_tests(const bool* held);

}  // namespace platform
