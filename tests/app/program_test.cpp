// The real program, started in a temporary program folder without a display.
#include <gtest/gtest.h>

#include <QDate>
#include <QElapsedTimer>
#include <QProcess>

#include <filesystem>
#include <thread>

#include "korvint/conversions.h"
#include "korvint/csv_file.h"
#include "korvint/text_store.h"
#include "tests/support/audio_files.h"
#include "tests/support/program_folder_fixture.h"

namespace fs = std::filesystem;
using testing_support::cp1251;

namespace {

// Runs the built executables as child processes in a temporary folder and judges them from
// outside, by their files, output and exit codes. The fixture copies the executables in, and the
// tests seed the folder with tunes, lists or settings before a start. Progress is awaited by
// polling: a condition re-reads the settings or scratch file until a value appears or the time
// limit passes. Tests that keep the program running then end it with a termination signal and look
// at what is left in the folder.
bool wait_for(const std::function<bool()>& done, int limit_ms) {
    QElapsedTimer clock;
    clock.start();
    while (!done()) {
        // Tested only after done() has failed, so a condition that already holds succeeds whatever
        // the limit.
        if (clock.elapsed() > limit_ms) return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

// GoogleTest builds a new fixture for each test, so each one starts from freshly copied
// executables. The helpers read the files anew at every call, which is what lets them serve as
// polling conditions.
class Program : public testing::Test {
protected:
    Program() {
        // Children inherit this process's environment through systemEnvironment(), so the variable
        // has to be gone before the first start.
        unsetenv("MELODRONIK_DRIVES");  // the program's own table: C is drive_c beside it
        fs::copy_file(MELODRONIK_EXE, folder.native() / "melodronik");
        fs::copy_file(SCRIPTED_PROGRAM, folder.native() / "scripted_program");
    }

    // Starts an executable of the program folder with the arguments, offscreen and with silent audio; only
    // its standard output is kept.
    std::unique_ptr<QProcess> start(const char* executable, const QStringList& arguments = {}) const {
        // Destroying a QProcess kills a child that still runs, so a test that returns early at a
        // failed ASSERT leaves no program behind.
        auto program = std::make_unique<QProcess>();
        program->setStandardErrorFile(QProcess::nullDevice());
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "offscreen");
        // With sync=true the sink consumes sound at clock speed, so a tune lasts its real length;
        // the waits and positions in the tests count on that.
        environment.insert("MELODRONIK_AUDIO_SINK", "fakesink sync=true");
        // Keeps configuration files inside the watched folder, where they show up as the entry
        // "config".
        environment.insert("XDG_CONFIG_HOME", QString::fromStdString((folder.native() / "config").string()));
        program->setProcessEnvironment(environment);
        program->start(QString::fromStdString((folder.native() / executable).string()), arguments);
        // ASSERT cannot be used in a function that returns a value; a failed start is recorded and
        // the test goes on.
        EXPECT_TRUE(program->waitForStarted());
        return program;
    }

    // SIGTERM, as at a logout.
    static void stop(QProcess& program) {
        program.terminate();
        ASSERT_TRUE(program.waitForFinished(10000));
        // A process killed by the signal itself would report CrashExit, so this demands that the
        // program handles SIGTERM and exits on its own.
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    }

    korvint::TextList lines_of(const char* utf8_name) const {
        korvint::TextList lines;
        korvint::load_list(lines, folder.file(utf8_name));
        return lines;
    }
    int scratch_value(int line) const {
        return korvint::safe_int(korvint::read_file_line(folder.file("Конфигурация.tmp"), line));
    }
    int saved_position() const {
        // A missing entry counts as 0, so a poll for a larger position simply goes on until the
        // program has saved one.
        return korvint::safe_int(korvint::read_entry(lines_of("Программа.ini"), "MediaPlayer1.Position=", "0"));
    }

    std::set<std::string> folder_entries() const {
        std::set<std::string> entries;
        // Top level only: files made inside drive_c do not appear.
        for (const auto& entry : fs::directory_iterator(folder.native())) entries.insert(entry.path().filename().string());
        return entries;
    }
    // Has to match what the constructor copies in; another executable there needs its name here
    // too.
    static std::set<std::string> untouched_folder() { return {"drive_c", "melodronik", "scripted_program"}; }

    // Constructed before the constructor's body, which copies into it. A test's local processes
    // are destroyed before the fixture, hence before this folder.
    testing_support::ProgramFolder folder;
};

}  // namespace

TEST_F(Program, FirstStartPlaysTheDefaultTunesEndsCleanlyAndTheNextStartResumes) {
    // fs::copy would create only the last directory of the target path, so its parents have to
    // exist first.
    fs::create_directories(folder.native() / "drive_c/WINDOWS/Media");
    fs::copy(MELODRONIK_MEDIA, folder.native() / "drive_c/WINDOWS/Media", fs::copy_options::recursive);
    auto program = start("melodronik");
    const fs::path recent = folder.native() / "Список последних песен.txt";
    EXPECT_TRUE(wait_for([&] { return fs::exists(recent); }, 15000)) << "the first tune (at most 6.5 s) ends";
    const std::string first = testing_support::read_bytes(recent);
    // The first tune is a random choice, so each of the three is accepted. The whole file is
    // compared: exactly one song may have ended by now.
    EXPECT_TRUE(first == "?:\\WINDOWS\\Media\\flourish.mid\r\n" || first == "?:\\WINDOWS\\Media\\onestop.mid\r\n" ||
                first == "?:\\WINDOWS\\Media\\town.mid\r\n")
        << first;
    EXPECT_EQ(lines_of("Программа.ini").size(), 14u);
    EXPECT_TRUE(fs::exists(folder.native() / "Программа.ini~"));
    const korvint::TextList songs = lines_of("Список песен.txt");
    ASSERT_EQ(songs.size(), 3u);
    // The 32 characters are "+++" and the 29 of the path; whatever follows in the record is left
    // unchecked.
    EXPECT_EQ(songs[0].substr(0, 32), "+++?:\\WINDOWS\\Media\\flourish.mid") << "the timetable wrote the durations";
    EXPECT_TRUE(fs::exists(folder.native() / "Конфигурация.tmp"));

    // A position well above 0 is needed for the resume check below to tell a resumed song from one
    // started anew.
    ASSERT_TRUE(wait_for([&] { return saved_position() >= 1500; }, 8000)) << "the second tune plays";
    stop(*program);
    EXPECT_FALSE(fs::exists(folder.native() / "Конфигурация.tmp")) << "a clean end deletes the scratch file";
    const std::string play_report =
        QDate::currentDate().toString("'Отчет о воспроизведении 'yyyy.MM'.csv'").toStdString();
    std::set<std::string> files;
    for (const auto& entry : fs::directory_iterator(folder.native())) files.insert(entry.path().filename().string());
    // Written once the background measure, of the idle class, has measured a tune: on a busy machine it may
    // not have yet.
    files.erase("Громкость мелодий.txt");
    // Equality catches stray files as well as missing ones: an error log, for instance, would fail
    // here.
    EXPECT_EQ(files, (std::set<std::string>{"config", "drive_c", "internet.ini", "melodronik", "scripted_program",
                                            "Программа.ini", "Программа.ini~", "Список песен.txt", "Список последних песен.txt",
                                            "Список песен, ожидающих к воспроизведению.txt", "Настройки звука.txt",
                                            play_report}));
    const auto played = korvint::read_csv_file(folder.file(play_report));
    ASSERT_EQ(played.size(), 3u) << "the header, the first tune and the second";
    // The last column holds the reason a song stopped: played to its end, or the program closing.
    EXPECT_EQ(played[1].back(), cp1251("до конца"));
    EXPECT_EQ(played[2].back(), cp1251("закрытие программы"));

    // Read before the second start, because a running program keeps updating this entry.
    const int saved = saved_position();
    program = start("melodronik");
    ASSERT_TRUE(wait_for([&] { return scratch_value(3) > 0; }, 8000));
    EXPECT_GE(scratch_value(3), saved) << "the song goes on where the last run ended";
    // With 1600 saved, the position must lie from 1600 to 3599; a song begun anew would first show
    // a value near 0 and fail the check above.
    EXPECT_LT(scratch_value(3), saved + 2000);
    stop(*program);
}

TEST_F(Program, SecondCopyAnsweringNoRunsInDemoModeAndItsNextReachesTheFirst) {
    for (const char* name : {"a.wav", "b.wav", "c.wav"}) {
        // At 20 seconds a tune outlasts the second copy's 3-second script, so an early change of
        // song points to the "Next" press.
        testing_support::make_audio_file(folder.native() / "drive_c/Music" / name, 20.0);
    }
    const korvint::TextList songs{"?:\\Music\\a.wav", "?:\\Music\\b.wav", "?:\\Music\\c.wav"};
    korvint::save_list(songs, folder.file("Список песен.txt"));
    // A ready queue fixes the order, so that a.wav plays first; the checks below name it.
    korvint::save_list(songs, folder.file("Список песен, ожидающих к воспроизведению.txt"));
    auto first = start("melodronik");
    ASSERT_TRUE(wait_for([&] { return scratch_value(2) > 0; }, 8000)) << "the first copy plays a.wav";
    ASSERT_TRUE(wait_for([&] { return !korvint::read_file_line(folder.file("Конфигурация.tmp"), 0).empty(); }, 3000))
        << "its heartbeat, by which the second copy (of another executable name) knows it";

    // After 1500 ms it prints Label1 and presses "Next", and after 3000 ms it closes itself, so no
    // stop() is needed.
    auto second = start("scripted_program", {"1500", "3000"});
    // The result is kept rather than asserted at once, so that the output can be read first and
    // shown with a failure.
    const bool ended = second->waitForFinished(15000);
    const QStringList said = QString::fromUtf8(second->readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    ASSERT_TRUE(ended) << said.join('\n').toStdString();
    // One line for the message box and one for Label1; a further box would print another.
    ASSERT_EQ(said.size(), 2) << said.join('\n').toStdString();
    EXPECT_TRUE(said[0].startsWith(QString::fromUtf8("message: Программа \"Мелодроник\" уже используется"))) << said[0].toStdString();
    EXPECT_EQ(said[1], QString::fromUtf8("Label1: Работает в ДЕМО-режиме!"));
    EXPECT_TRUE(wait_for([&] { return fs::exists(folder.native() / "Список последних песен.txt"); }, 3000))
        << "the first copy went on to the next song long before a.wav's end";
    EXPECT_EQ(lines_of("Список последних песен.txt")[0], "?:\\Music\\a.wav");
    EXPECT_TRUE(fs::exists(folder.native() / "Конфигурация.tmp")) << "the second copy leaves the first copy's file";
    stop(*first);
}

TEST_F(Program, DriveTableWithoutTheProgramFolderIsRefusedBeforeAnythingIsWritten) {
    // Not made with start(), which discards the standard error that this test reads.
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("MELODRONIK_DRIVES", "C=/nowhere/drive_c");
    program.setProcessEnvironment(environment);
    program.start(QString::fromStdString((folder.native() / "melodronik").string()));
    ASSERT_TRUE(program.waitForFinished(10000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 2);
    const std::string said = program.readAllStandardError().toStdString();
    EXPECT_NE(said.find("MELODRONIK_DRIVES"), std::string::npos) << said;
    EXPECT_NE(said.find(folder.native().string()), std::string::npos) << said;
    EXPECT_EQ(folder_entries(), untouched_folder());
}

// Asking for the help or the version, or a mistyped option, needs no display and touches no file.
TEST_F(Program, CommandLineIsAnsweredWithoutDisplayAndWithoutFiles) {
    const struct {
        const char* argument;
        int exit_code;
        const char* said;
    } cases[] = {{"--help", 0, "--version"}, {"--version", 0, "16.07.2019"}, {"--random", 2, "--random"}};
    for (const auto& c : cases) {
        QProcess program;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // An inherited "offscreen" platform would hide a need for a display, so that variable goes
        // as well.
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) environment.remove(name);
        environment.insert("XDG_CONFIG_HOME", QString::fromStdString((folder.native() / "config").string()));
        program.setProcessEnvironment(environment);
        program.start(QString::fromStdString((folder.native() / "melodronik").string()), {c.argument});
        ASSERT_TRUE(program.waitForFinished(10000));
        EXPECT_EQ(program.exitCode(), c.exit_code) << c.argument;
        // Answers that were asked for go to standard output with code 0; the complaint about a bad
        // option goes to standard error with code 2.
        const QByteArray said = c.exit_code == 0 ? program.readAllStandardOutput() : program.readAllStandardError();
        EXPECT_TRUE(said.contains(c.said)) << c.argument << ": " << said.toStdString();
        EXPECT_EQ(folder_entries(), untouched_folder()) << c.argument;
    }
}

// A stop signal (a logout, a service stop) while the start delay counts down ends the program as well.
TEST_F(Program, StopSignalDuringTheStartDelayEndsTheProgram) {
    // The delay outlasts both waits below, 8 + 10 = 18 seconds at most, so the program cannot pass
    // by letting the countdown run out.
    korvint::save_list({cp1251("Задержка=30")}, folder.file("Программа.ini"));
    auto program = start("melodronik");
    // The scratch file shows that the start-up is under way; the signal is sent only then.
    ASSERT_TRUE(wait_for([&] { return fs::exists(folder.native() / "Конфигурация.tmp"); }, 8000));
    stop(*program);
    EXPECT_FALSE(fs::exists(folder.native() / "Конфигурация.tmp"));
}
