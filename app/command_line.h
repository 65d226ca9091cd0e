#pragma once
// The command line. The program takes no arguments of its own beyond a help and a version text, which are
// answered before anything else happens, so that asking them touches no file of the program folder and
// needs no display. Qt's own options (-platform, -display, -style, ...) are left to the application.
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace app {

// The exit code when the arguments (without the program's own name) end the program at once: 0 after the
// help or the version text on `out`, 2 after a message on `err` for an option or argument that the program
// does not know. Nothing when the program is to run. `program` names the executable in the texts.
std::optional<int> answer_command_line(const std::string& program, const std::vector<std::string>& arguments,
                                       std::ostream& out, std::ostream& err);

}  // namespace app
