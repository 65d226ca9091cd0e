#include "platform/power.h"

#include <fstream>
#include <string>
#include <system_error>

namespace platform {
namespace {

std::string first_line_of(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    return line;
}

}  // namespace

bool on_battery_power(const std::filesystem::path& power_supply_folder) {
    std::error_code error;
    bool any_offline = false;
    for (const auto& supply : std::filesystem::directory_iterator(power_supply_folder, error)) {
        if (first_line_of(supply.path() / "type") != "Mains") continue;
        const std::string online = first_line_of(supply.path() / "online");
        if (online == "1") return false;
        if (online == "0") any_offline = true;
    }
    return any_offline;
}

}  // namespace platform
