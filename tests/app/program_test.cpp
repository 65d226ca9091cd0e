// The real program, started in an empty program folder without a display.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QProcess>

#include <filesystem>
#include <thread>

#include "korvint/text_store.h"
#include "tests/support/program_folder_fixture.h"

namespace fs = std::filesystem;

namespace {

bool wait_for(const std::function<bool()>& done, int limit_ms) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        if (clock.elapsed() > limit_ms) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

}  // namespace

TEST(Program, FirstStartCreatesItsFilesPlaysTheDefaultTunesAndEndsCleanly) {
    testing_support::ProgramFolder folder;
    unsetenv("MELODRONIK_DRIVES");  // the program's own table: C is drive_c beside it
    fs::copy_file(MELODRONIK_EXE, folder.native() / "melodronik");
    fs::create_directories(folder.native() / "drive_c/WINDOWS/Media");
    fs::copy(MELODRONIK_MEDIA, folder.native() / "drive_c/WINDOWS/Media", fs::copy_options::recursive);
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("MELODRONIK_AUDIO_SINK", "fakesink sync=true");
    environment.insert("XDG_CONFIG_HOME", QString::fromStdString((folder.native() / "config").string()));
    program.setProcessEnvironment(environment);
    program.start(QString::fromStdString((folder.native() / "melodronik").string()), {});
    ASSERT_TRUE(program.waitForStarted());
    const fs::path recent = folder.native() / "Список последних песен.txt";
    EXPECT_TRUE(wait_for([&] { return fs::exists(recent); }, 15000)) << "the first tune (at most 6.5 s) ends";
    const std::string first = testing_support::read_bytes(recent);
    EXPECT_TRUE(first == "?:\\WINDOWS\\Media\\flourish.mid\r\n" || first == "?:\\WINDOWS\\Media\\onestop.mid\r\n" ||
                first == "?:\\WINDOWS\\Media\\town.mid\r\n")
        << first;
    korvint::TextList settings;
    korvint::load_list(settings, folder.file("Программа.ini"));
    EXPECT_EQ(settings.size(), 14u);
    EXPECT_TRUE(fs::exists(folder.native() / "Программа.ini~"));
    korvint::TextList songs;
    korvint::load_list(songs, folder.file("Список песен.txt"));
    ASSERT_EQ(songs.size(), 3u);
    EXPECT_EQ(songs[0].substr(0, 32), "+++?:\\WINDOWS\\Media\\flourish.mid") << "the timetable wrote the durations";
    EXPECT_TRUE(fs::exists(folder.native() / "Конфигурация.tmp"));

    program.terminate();  // SIGTERM, as at a logout
    ASSERT_TRUE(program.waitForFinished(10000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_FALSE(fs::exists(folder.native() / "Конфигурация.tmp")) << "a clean end deletes the scratch file";
}
