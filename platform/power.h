#pragma once
// Mains power status from the kernel's power-supply class.
#include <chrono>
#include <filesystem>

namespace platform {

// True only when a mains supply is listed and every mains supply reports itself offline. No mains supply
// at all (a desktop that lists none) or an unreadable state counts as mains power. The supplies are read
// at most once a second; every caller within that second gets the same answer. Which supplies are mains
// is looked up once a minute.
bool on_battery_power();
// The same at a moment that tests give.
bool on_battery_power_at(std::chrono::steady_clock::time_point now);

// Where the power supplies are listed; tests point it at a folder of their own. Empty: the system's.
void set_power_supply_folder(const std::filesystem::path& folder);

}  // namespace platform
