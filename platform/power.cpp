#include "platform/power.h"

#include <chrono>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "platform/system_files.h"

namespace platform {
namespace {

std::filesystem::path& chosen_folder() {
    static std::filesystem::path folder;
    return folder;
}

// The last answer and when it was read: the display tick asks twenty times a second, and the state of a
// power supply does not need more than one look a second. Which supplies are mains adapters changes only
// when one is plugged into a port that makes one, so the list is walked once a minute; most shop machines
// list none, and then a second's look reads nothing.
struct Reading {
    std::optional<std::chrono::steady_clock::time_point> at;
    bool on_battery = false;
    std::optional<std::chrono::steady_clock::time_point> listed_at;
    std::vector<std::filesystem::path> mains;
};

Reading& last_reading() {
    static Reading reading;
    return reading;
}

std::vector<std::filesystem::path> list_mains_supplies() {
    const std::filesystem::path folder = chosen_folder().empty() ? "/sys/class/power_supply" : chosen_folder();
    std::vector<std::filesystem::path> mains;
    std::error_code error;
    for (const auto& supply : std::filesystem::directory_iterator(folder, error)) {
        if (first_line_of(supply.path() / "type") == "Mains") mains.push_back(supply.path());
    }
    return mains;
}

bool any_mains_offline_and_none_online(const std::vector<std::filesystem::path>& mains) {
    bool any_offline = false;
    for (const auto& supply : mains) {
        const std::string online = first_line_of(supply / "online");
        if (online == "1") return false;
        if (online == "0") any_offline = true;
    }
    return any_offline;
}

}  // namespace

bool on_battery_power() { return on_battery_power_at(std::chrono::steady_clock::now()); }

bool on_battery_power_at(std::chrono::steady_clock::time_point now) {
    Reading& reading = last_reading();
    if (reading.at && now - *reading.at < std::chrono::seconds(1)) return reading.on_battery;
    if (!reading.listed_at || now - *reading.listed_at >= std::chrono::minutes(1)) {
        reading.mains = list_mains_supplies();
        reading.listed_at = now;
    }
    reading.at = now;
    reading.on_battery = any_mains_offline_and_none_online(reading.mains);
    return reading.on_battery;
}

void set_power_supply_folder(const std::filesystem::path& folder) {
    chosen_folder() = folder;
    last_reading() = {};
}

}  // namespace platform
