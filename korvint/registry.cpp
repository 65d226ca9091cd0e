#include "korvint/registry.h"

#include <QSettings>

#include <map>
#include <memory>
#include <optional>

#include "korvint/known_files.h"
#include "korvint/paths.h"
#include "platform/cp1251.h"

namespace korvint {
namespace {

// Opened anew for every reading, so that values another process wrote are seen.
std::unique_ptr<QSettings> open_store() {
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, "Melodronik", "registry");
}

QString setting_key(const std::string& key_name, const std::string& value_name) {
    return QString::fromStdString(platform::to_utf8("SOFTWARE\\" + key_name + "\\" + value_name))
        .replace('\\', '/');
}

// A value as last read, with the identity the store's file had then. The player state is read twice a
// second all day, and opening the store parses its file: while the file keeps its identity (nobody wrote
// it since), the value read then is the value.
struct ReadValue {
    FileIdentity identity;
    std::string text;
};

struct StoreReadings {
    std::optional<std::filesystem::path> file;  // the store's file, resolved once for its place
    std::map<QString, ReadValue> values;
};

StoreReadings& readings() {
    static StoreReadings store;
    return store;
}

const std::filesystem::path& store_file() {
    if (!readings().file) readings().file = open_store()->fileName().toStdString();
    return *readings().file;
}

std::string read_value(const QString& key) {
    const QVariant value = open_store()->value(key);
    if (value.typeId() != QMetaType::QString) return {};
    return platform::from_utf8(value.toString().toStdString()).value_or("");
}

}  // namespace

std::string registry_read(const std::string& key_name, const std::string& value_name) {
    const QString key = setting_key(key_name, value_name);
    // The identity is taken before the reading: a change in between makes the next reading read again.
    const auto identity = identity_of(store_file());
    const auto known = readings().values.find(key);
    if (identity && known != readings().values.end() && known->second.identity == *identity) return known->second.text;
    std::string text = read_value(key);
    if (identity) readings().values[key] = {*identity, text};
    return text;
}

void registry_write(const std::string& key_name, const std::string& value_name, const std::string& text) {
    // The store is a file rewritten whole at each change: a value that is already there is not written.
    const auto store = open_store();
    const QString key = setting_key(key_name, value_name);
    const QString value = QString::fromStdString(platform::to_utf8(text));
    if (store->value(key) != QVariant(value)) store->setValue(key, value);
}

std::string program_registry_read(const std::string& value_name) {
    return registry_read(bare_name_of(exe_path()), value_name);
}

void program_registry_write(const std::string& value_name, const std::string& text) {
    registry_write(bare_name_of(exe_path()), value_name, text);
}

void place_registry_store(const std::string& folder) {
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, QString::fromStdString(folder));
    readings() = {};
}

}  // namespace korvint
