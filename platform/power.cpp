#include "platform/power.h"

#include <string>
#include <system_error>

#include "platform/system_files.h"

namespace platform {
namespace {

std::filesystem::path& chosen_folder() {
    static std::filesystem::path folder;
    return folder;
}

}  // namespace

bool on_battery_power() {
    const std::filesystem::path folder = chosen_folder().empty() ? "/sys/class/power_supply" : chosen_folder();
    std::error_code error;
    bool any_offline = false;
    for (const auto& supply : std::filesystem::directory_iterator(folder, error)) {
        if (first_line_of(supply.path() / "type") != "Mains") continue;
        const std::string online = first_line_of(supply.path() / "online");
        if (online == "1") return false;
        if (online == "0") any_offline = true;
    }
    return any_offline;
}

void set_power_supply_folder(const std::filesystem::path& folder) { chosen_folder() = folder; }

}  // namespace platform
