/*
 * Walks the arguments from left to right and stops at the first one that decides the outcome: a
 * help or version request gives 0, an unknown argument gives 2. Qt's options are recognised by two
 * fixed tables and only stepped over, since the list is not changed and Qt reads its options from
 * argv itself. An empty result, also for an empty list, means that the program is to run.
 */
#include "app/command_line.h"

#include <algorithm>
#include <array>
#include <string_view>

#include "engine/engine.h"

namespace app {
namespace {

// Qt's options that take the next argument as their value, and those that stand alone.
constexpr std::array<std::string_view, 12> qt_options_with_value{
    "-platform", "-platformpluginpath", "-platformtheme", "-plugin", "-qwindowgeometry", "-qwindowicon",
    "-qwindowtitle", "-session", "-display", "-geometry", "-style", "-stylesheet"};
constexpr std::array<std::string_view, 5> qt_flags{"-reverse", "-widgetcount", "-nograb", "-dograb", "-sync"};

// The size is a template parameter so that both tables, of different lengths, can use one search.
// Only a whole, case-sensitive match counts.
template <size_t n>
bool listed(const std::array<std::string_view, n>& names, std::string_view argument) {
    return std::find(names.begin(), names.end(), argument) != names.end();
}

// "-style=fusion" is Qt's too.
bool qt_option_with_inline_value(std::string_view argument) {
    // For "-style=fusion" the sign is at 6 and "-style" is looked up. Only options that take a
    // value pass, so "-sync=1" remains unknown.
    const size_t equals = argument.find('=');
    return equals != std::string_view::npos && listed(qt_options_with_value, argument.substr(0, equals));
}

void print_help(const std::string& program, std::ostream& out) {
    out << "Использование: " << program << " [--help] [--version]\n"
        << "Мелодроник без присмотра играет музыку из списков песен. Папка программы - папка этого файла:\n"
        << "в ней лежат настройки \"Программа.ini\", списки песен и журнал \"Ошибки программы.txt\".\n"
        << "  -h, --help     показать эту справку и выйти\n"
        << "  -v, --version  показать версию и выйти\n"
        << "Понимаются и параметры Qt: -platform, -display, -style и другие.\n";
}

}  // namespace

std::optional<int> answer_command_line(const std::string& program, const std::vector<std::string>& arguments,
                                       std::ostream& out, std::ostream& err) {
    // The order decides: "--help --bad" prints the help and gives 0, "--bad --help" gives 2.
    for (size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        if (argument == "--help" || argument == "-h") {
            print_help(program, out);
            return 0;
        }
        if (argument == "--version" || argument == "-v") {
            out << "Мелодроник " << engine::program_version << '\n';
            return 0;
        }
        // The next argument is skipped unread, so in "-style --help" the second word is a style
        // name and no help request. A value option in last place has nothing to skip and falls
        // through to the unknown-argument message.
        if (listed(qt_options_with_value, argument) && i + 1 < arguments.size()) {
            ++i;
        } else if (!listed(qt_flags, argument) && !qt_option_with_inline_value(argument)) {
            err << program << ": неизвестный параметр \"" << argument << "\"\n"
                << "Справка: " << program << " --help\n";
            return 2;
        }
    }
    return std::nullopt;
}

}  // namespace app
