#include "korvint/updater_start.h"

#include <QProcess>
#include <QStringList>

#include <filesystem>
#include <optional>

#include "korvint/paths.h"
#include "korvint/updater_list.h"
#include "platform/code_signature.h"

namespace korvint {
namespace {

namespace fs = std::filesystem;

// The updater's native file when it is there and signed by the publisher.
std::optional<fs::path> signed_updater() {
    const auto native = present_file(updater_path());
    if (!native || !platform::embedded_signature_valid(*native, publisher_key())) return std::nullopt;
    return native;
}

}  // namespace

bool updater_signature_ok() { return signed_updater().has_value(); }

bool start_updater(bool hide) {
    const auto native = signed_updater();
    if (!native) return false;
    std::error_code error;
    fs::permissions(*native, fs::perms::owner_exec | fs::perms::group_exec | fs::perms::others_exec,
                    fs::perm_options::add, error);
    if (error) return false;
    const QStringList arguments = hide ? QStringList{"/hide"} : QStringList{};
    return QProcess::startDetached(QString::fromStdString(native->string()), arguments);
}

}  // namespace korvint
