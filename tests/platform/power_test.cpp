/*
 * Builds small folders shaped like a power supply listing, one subfolder per supply with its type
 * and online files, and checks what platform::on_battery_power concludes from them. The folder is
 * a setting shared by the tests, so each one points it at a tree of its own and resets it at the
 * end. Setting it also drops the remembered answer, which the tests of the timing depend on.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/power.h"

namespace fs = std::filesystem;

namespace {

struct Supply {
    const char* name;
    const char* type;
    const char* online;  // nullptr: no online file
};

// Asks once about a tree that holds just these supplies. The first remove_all clears what an
// interrupted run may have left, since a stray supply would change the answer.
bool on_battery_with(std::initializer_list<Supply> supplies) {
    const fs::path root = fs::temp_directory_path() / "melodronik-power-test";
    fs::remove_all(root);
    // With no supplies this loop creates nothing, not even the root, so the case of an empty list
    // asks about an absent folder.
    for (const Supply& supply : supplies) {
        fs::create_directories(root / supply.name);
        std::ofstream(root / supply.name / "type") << supply.type << "\n";
        if (supply.online) std::ofstream(root / supply.name / "online") << supply.online << "\n";
    }
    // Needed before each question: the cases follow one another well within a second, and without
    // it the answer of the previous case would come back.
    platform::set_power_supply_folder(root);
    const bool result = platform::on_battery_power();
    platform::set_power_supply_folder({});
    fs::remove_all(root);
    return result;
}

}  // namespace

TEST(Power, OnlyAnOfflineMainsSupplyMeansBattery) {
    EXPECT_TRUE(on_battery_with({{"AC", "Mains", "0"}, {"BAT0", "Battery", nullptr}}));
    EXPECT_FALSE(on_battery_with({{"AC", "Mains", "1"}, {"BAT0", "Battery", nullptr}}));
    EXPECT_FALSE(on_battery_with({{"BAT0", "Battery", nullptr}}));  // no mains supply listed
    EXPECT_FALSE(on_battery_with({}));
    EXPECT_FALSE(on_battery_with({{"AC", "Mains", nullptr}}));      // state unreadable
    // One mains supply online outweighs another that is offline.
    EXPECT_FALSE(on_battery_with({{"AC", "Mains", "0"}, {"USB", "Mains", "1"}}));
    platform::set_power_supply_folder("/nonexistent/power_supply");
    EXPECT_FALSE(platform::on_battery_power());
    platform::set_power_supply_folder({});
}

TEST(Power, SuppliesAreReadOnceASecond) {
    const fs::path root = fs::temp_directory_path() / "melodronik-power-cache-test";
    fs::remove_all(root);
    fs::create_directories(root / "AC");
    std::ofstream(root / "AC" / "type") << "Mains\n";
    std::ofstream(root / "AC" / "online") << "0\n";
    platform::set_power_supply_folder(root);
    EXPECT_TRUE(platform::on_battery_power());
    // The temporary stream closes at the end of the statement, so the new state is in the file
    // before the next question.
    std::ofstream(root / "AC" / "online") << "1\n";
    EXPECT_TRUE(platform::on_battery_power()) << "the same answer within the second";
    platform::set_power_supply_folder(root);
    EXPECT_FALSE(platform::on_battery_power()) << "a folder set anew is read anew";
    platform::set_power_supply_folder({});
    fs::remove_all(root);
}

// The state of a listed mains supply is read again after a second; a supply that appears is listed within
// a minute.
TEST(Power, MainsSuppliesAreListedOnceAMinute) {
    const fs::path root = fs::temp_directory_path() / "melodronik-power-list-test";
    fs::remove_all(root);
    fs::create_directories(root / "AC");
    std::ofstream(root / "AC" / "type") << "Mains\n";
    std::ofstream(root / "AC" / "online") << "0\n";
    platform::set_power_supply_folder(root);
    // The times asked about are counted from this one start, so the test covers a minute without
    // sleeping.
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(platform::on_battery_power_at(start));
    fs::create_directories(root / "USB");
    std::ofstream(root / "USB" / "type") << "Mains\n";
    std::ofstream(root / "USB" / "online") << "1\n";
    // At 2 s the state of AC is due to be read again and is still 0, while USB, though online, is
    // not in the list yet.
    EXPECT_TRUE(platform::on_battery_power_at(start + std::chrono::seconds(2))) << "not listed yet";
    std::ofstream(root / "AC" / "online") << "1\n";
    EXPECT_FALSE(platform::on_battery_power_at(start + std::chrono::seconds(4))) << "a listed supply's state";
    // AC goes offline again so that the answer at 61 s can come from USB alone.
    std::ofstream(root / "AC" / "online") << "0\n";
    EXPECT_FALSE(platform::on_battery_power_at(start + std::chrono::seconds(61))) << "listed after a minute";
    platform::set_power_supply_folder({});
    fs::remove_all(root);
}
