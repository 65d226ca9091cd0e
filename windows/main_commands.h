#pragma once
// The main window's commands that ask the user something: the start delay, the number of songs, the
// load-time calibration, a song's characteristic and the lock.
#include "engine/engine.h"

namespace windows {

// "Задержка программы...": stores the answer as typed; an empty answer changes nothing.
void delay_dialog(engine::Engine& engine);
// "Количество песен...": at least 10; a smaller number is refused and asked again.
void song_count_dialog(engine::Engine& engine);
// "Время загрузки песни...": 10 to 50 songs; starts the calibration and locks the program with a code
// nobody is told. True when the calibration started (the main window then closes).
bool calibration_dialog(engine::Engine& engine);
// "Характеристика песни...": appends "answer: path of the current song" to "Характеристика песни.txt".
void characteristic_dialog(engine::Engine& engine);
// "Заблокировать...": true when the program is now locked.
bool lock_command();

}  // namespace windows
