#include "korvint/registry.h"

#include <QSettings>

#include <memory>
#include <optional>

#include "korvint/known_files.h"
#include "korvint/paths.h"
#include "platform/cp1251.h"

namespace korvint {
namespace {

QString setting_key(const std::string& key_name, const std::string& value_name) {
    return QString::fromStdString(platform::to_utf8("SOFTWARE\\" + key_name + "\\" + value_name))
        .replace('\\', '/');
}

// One QSettings for the run: the player state is read twice a second and written at every song change,
// and a new QSettings looks for its file and the system-wide ones each time it is made. It is made to read
// its file again when the file's identity changed since it last read or wrote it (another copy wrote it),
// and it writes its file at once, so that the other copies see a change as soon as they look.
struct Store {
    std::unique_ptr<QSettings> settings;
    std::filesystem::path file;
    std::optional<FileIdentity> known;  // the file's identity when the store last read or wrote it
};

Store& store() {
    static Store opened;
    return opened;
}

// The store, with what another process wrote since it last looked.
QSettings& current_store() {
    Store& opened = store();
    if (!opened.settings) {
        // The user's file alone: the system-wide and organisation-wide files that QSettings would also
        // look at, at every reading, are never written by anybody.
        const QString file = QSettings(QSettings::IniFormat, QSettings::UserScope, "Melodronik", "registry").fileName();
        opened.settings = std::make_unique<QSettings>(file, QSettings::IniFormat);
        opened.file = file.toStdString();
    }
    // The identity is taken before the reading: a change in between makes the next look read again.
    const auto identity = identity_of(opened.file);
    if (identity != opened.known) {
        opened.settings->sync();
        opened.known = identity;
    }
    return *opened.settings;
}

}  // namespace

std::string registry_read(const std::string& key_name, const std::string& value_name) {
    const QVariant value = current_store().value(setting_key(key_name, value_name));
    if (value.typeId() != QMetaType::QString) return {};
    return platform::from_utf8(value.toString().toStdString()).value_or("");
}

void registry_write(const std::string& key_name, const std::string& value_name, const std::string& text) {
    // The store is a file rewritten whole at each change: a value that is already there is not written.
    QSettings& settings = current_store();
    const QString key = setting_key(key_name, value_name);
    const QString value = QString::fromStdString(platform::to_utf8(text));
    if (settings.value(key) == QVariant(value)) return;
    settings.setValue(key, value);
    settings.sync();
    // Another copy may write the file right after this one: the next look asks QSettings, which knows the
    // file it wrote by its size and time, whether it still holds that.
    store().known.reset();
}

std::string program_registry_read(const std::string& value_name) {
    return registry_read(bare_name_of(exe_path()), value_name);
}

void program_registry_write(const std::string& value_name, const std::string& text) {
    registry_write(bare_name_of(exe_path()), value_name, text);
}

void place_registry_store(const std::string& folder) {
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, QString::fromStdString(folder));
    store() = {};
}

}  // namespace korvint
