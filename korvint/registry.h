#pragma once
// The program's small machine store: string values under "\SOFTWARE\" + a key name, kept with QSettings
// in the user's configuration folder. Failures are silent: reads give empty text, writes are dropped.
#include <string>

namespace korvint {

std::string registry_read(const std::string& key_name, const std::string& value_name);
void registry_write(const std::string& key_name, const std::string& value_name, const std::string& text);

// The same under the key named after the executable's bare name.
std::string program_registry_read(const std::string& value_name);
void program_registry_write(const std::string& value_name, const std::string& text);

// Moves the store into another folder (tests); the program keeps it in the user's configuration folder.
void place_registry_store(const std::string& folder);

}  // namespace korvint
