/*
 * Launches the executable as a detached process that outlives the caller, and returns at once.
 */
#include "app/program_restart.h"

#include <QProcess>
#include <QString>

#include "platform/program_folder.h"

namespace app {

void restart_program() {
    QProcess::startDetached(QString::fromStdString(platform::executable_path().string()), {});
}

}  // namespace app
