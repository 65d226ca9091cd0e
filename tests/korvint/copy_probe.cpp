// A running copy of the program's library for the single-instance test: starts the library against the
// given program folder, prints whether it is the primary copy, keeps its scratch file object for the
// given time or until its standard input closes, and ends normally. Arguments: native program folder,
// milliseconds to run.
#include <QCoreApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <cstdio>
#include <string>

#include "korvint/library_startup.h"
#include "korvint/scratch_file.h"
#include "korvint/single_instance.h"
#include "platform/program_folder.h"

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    QCoreApplication application(argc, argv);
    platform::set_executable_path(std::string(argv[1]) + "/copy_probe");
    korvint::start_library();
    std::printf("primary=%d\n", korvint::primary_copy ? 1 : 0);
    std::fflush(stdout);
    korvint::ScratchFile scratch;
    QTimer::singleShot(std::stoi(argv[2]), &application, &QCoreApplication::quit);
    QSocketNotifier input(0, QSocketNotifier::Read);
    QObject::connect(&input, &QSocketNotifier::activated, &application, &QCoreApplication::quit);
    return application.exec();
}
