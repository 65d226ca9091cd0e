#pragma once
// Mains power status from the kernel's power-supply class.
#include <filesystem>

namespace platform {

// True only when a mains supply is present and every mains supply reports itself offline.
// No mains supply at all (a desktop without one listed) or an unreadable state counts as mains power.
bool on_battery_power(const std::filesystem::path& power_supply_folder = "/sys/class/power_supply");

}  // namespace platform
