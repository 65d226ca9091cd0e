// Saves one of two large lists (100 000 lines, the size of a big song list) over and over until it is killed;
// the atomic save test kills it at random moments after it printed "ready", so that how long a process of
// this build takes to start does not decide whether the kills land during saves. Arguments: the native folder
// that stands for the program folder, "old" or "new", and "durable" or "shared" (how the saves reach the disk).
#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "korvint/paths.h"
#include "korvint/text_store.h"
#include "platform/program_folder.h"

int main(int argc, char** argv) {
    if (argc != 4) return 2;
    QCoreApplication application(argc, argv);
    platform::set_executable_path(std::string(argv[1]) + "/melodronik");
    const std::string content = argv[2];
    korvint::TextList list(100000, "?:\\Music\\" + content + ".mp3:>4356789|215000");
    const std::string path = korvint::exe_folder() + "\\list.txt";
    const auto saving = std::string(argv[3]) == "shared" ? korvint::Saving::shared : korvint::Saving::durable;
    std::printf("ready\n");
    std::fflush(stdout);
    for (;;) korvint::save_list(list, path, saving);
}
