#pragma once

namespace app {

// Starts the program's own executable again, without arguments, as a process of its own; the running
// copy then closes as usual. Used by the exit question's "Нет".
void restart_program();

}  // namespace app
