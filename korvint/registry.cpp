#include "korvint/registry.h"

#include <QSettings>

#include <memory>

#include "korvint/paths.h"
#include "platform/cp1251.h"

namespace korvint {
namespace {

// Opened anew for every call, so that values another process wrote are seen. Tests move the store with
// QSettings::setPath for the ini format and the user scope.
std::unique_ptr<QSettings> open_store() {
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, "Melodronik", "registry");
}

QString setting_key(const std::string& key_name, const std::string& value_name) {
    return QString::fromStdString(platform::to_utf8("SOFTWARE\\" + key_name + "\\" + value_name))
        .replace('\\', '/');
}

}  // namespace

std::string registry_read(const std::string& key_name, const std::string& value_name) {
    const QVariant value = open_store()->value(setting_key(key_name, value_name));
    if (value.typeId() != QMetaType::QString) return {};
    return platform::from_utf8(value.toString().toStdString()).value_or("");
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

}  // namespace korvint
