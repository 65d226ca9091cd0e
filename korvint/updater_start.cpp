/*
 * Checks the updater file against the publisher's key and launches it as a separate process.
 */
#include "korvint/updater_start.h"

#include <QProcess>
#include <QStringList>

#include "korvint/paths.h"
#include "korvint/updater_list.h"
#include "platform/code_signature.h"

namespace korvint {

bool updater_signature_ok() {
    const auto native = present_file(updater_path());
    return native && platform::embedded_signature_valid(*native, publisher_key());
}

bool start_updater(bool hide) {
    const auto native = present_file(updater_path());
    // The signature is checked anew at each start, whatever updater_signature_ok said earlier, as
    // the file may have changed since. A failed check leaves its mode alone.
    if (!native || !platform::make_signed_program_executable(*native, publisher_key())) return false;
    const QStringList arguments = hide ? QStringList{"/hide"} : QStringList{};
    return QProcess::startDetached(QString::fromStdString(native->string()), arguments);
}

}  // namespace korvint
