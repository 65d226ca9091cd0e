// Appends numbered records to "report.csv" of the given native folder until it is killed, numbering on
// from the records the file holds; prints "ready" first, so that the kills land during the appends.
#include <QCoreApplication>

#include <cstdio>
#include <string>

#include "korvint/csv_file.h"
#include "korvint/paths.h"
#include "platform/program_folder.h"

int main(int argc, char** argv) {
    if (argc != 2) return 2;
    QCoreApplication application(argc, argv);
    platform::set_executable_path(std::string(argv[1]) + "/melodronik");
    const std::string path = korvint::in_exe_folder("report.csv");
    const std::size_t records = korvint::read_csv_file(path).size();  // the header and the numbered ones
    std::size_t number = records > 0 ? records - 1 : 0;
    std::printf("ready\n");
    std::fflush(stdout);
    for (;; ++number) {
        korvint::append_csv_record(path, {"number", "song"}, {std::to_string(number), "a; \"quoted\" song"});
    }
}
