// The floor under what the program must write while it plays: a Qt application whose 50 ms timer replaces
// a scratch-sized file holding a moving position (other copies read the position from the scratch file at
// every playback tick) and whose 500 ms timer saves a settings-sized file (the settings file holds the
// resume position and is saved at every housekeeping tick: without waiting for the disk, and waiting for it
// once a minute). bench/long_run_bench.sh runs it beside the
// program and the bare player: the program cannot cost less than the bare player plus this.
// Usage: prescribed_writes FOLDER   (runs until it is ended by a signal)
#include "korvint/file_io.h"

#include <QApplication>
#include <QTimer>

#include <filesystem>
#include <iostream>
#include <string>

namespace {

std::string settings_bytes(long long position) {
    std::string bytes = "[Программа: Мелодроник]\r\n[Настройки пользователя программы]\r\n";
    for (int line = 0; line < 8; ++line) bytes += "Setting" + std::to_string(line) + "=1\r\n";
    return bytes + "MediaPlayer1.Position=" + std::to_string(position) + "\r\nЗадержка=0\r\nЗагрузка=0\r\n";
}

void save_durably(const std::filesystem::path& file, const std::string& bytes) {
    korvint::FileReplacement replacement(file);
    if (replacement.open(1) && replacement.write(bytes)) replacement.commit();
}

}  // namespace

int main(int argc, char** argv) {
    QApplication application(argc, argv);
    if (argc != 2) {
        std::cerr << "usage: prescribed_writes FOLDER\n";
        return 2;
    }
    const std::filesystem::path folder = argv[1];
    long long position = 0;
    QTimer playback_rate;
    QTimer housekeeping_rate;
    QObject::connect(&playback_rate, &QTimer::timeout, [&] {
        position += 50;
        korvint::replace_shared_file(folder / "scratch.tmp", "1\r\nPlay\r\n5000\r\n" + std::to_string(position) + "\r\n\r\n",
                                     1);
    });
    int saves = 0;
    QObject::connect(&housekeeping_rate, &QTimer::timeout, [&] {
        const std::string bytes = settings_bytes(position);
        if (++saves % 120 == 0) return save_durably(folder / "settings.ini", bytes);
        korvint::replace_shared_file(folder / "settings.ini", bytes, 1, korvint::AfterCrash::old_or_new);
    });
    playback_rate.start(50);
    housekeeping_rate.start(500);
    return QApplication::exec();
}
