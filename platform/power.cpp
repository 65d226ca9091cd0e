#include "platform/power.h"

#include <chrono>
#include <optional>
#include <string>
#include <system_error>

#include "platform/system_files.h"

namespace platform {
namespace {

std::filesystem::path& chosen_folder() {
    static std::filesystem::path folder;
    return folder;
}

// The last answer and when it was read: the display tick asks twenty times a second, and the state of a
// power supply does not need more than one look a second.
struct Reading {
    std::optional<std::chrono::steady_clock::time_point> at;
    bool on_battery = false;
};

Reading& last_reading() {
    static Reading reading;
    return reading;
}

bool read_power_supplies() {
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

}  // namespace

bool on_battery_power() {
    Reading& reading = last_reading();
    const auto now = std::chrono::steady_clock::now();
    if (!reading.at || now - *reading.at >= std::chrono::seconds(1)) reading = {now, read_power_supplies()};
    return reading.on_battery;
}

void set_power_supply_folder(const std::filesystem::path& folder) {
    chosen_folder() = folder;
    last_reading() = {};
}

}  // namespace platform
