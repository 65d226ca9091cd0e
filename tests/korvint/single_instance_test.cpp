/*
 * Checks how a copy of the program decides whether it is the primary one, and what a second copy
 * asks its user. The decision ends up in the global primary_copy, which check_primary_copy() sets
 * and confirm_second_copy() reads, so tests that change it influence later ones in the same
 * process. Most tests call the functions directly, with recorded dialogs or a settable clock. The
 * last one starts real processes, which share nothing with the test but a program folder and the
 * heartbeat in its scratch file.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>

#include <csignal>

#include "korvint/conversions.h"
#include "korvint/paths.h"
#include "korvint/scratch_file.h"
#include "korvint/single_instance.h"
#include "korvint/text_store.h"
#include "platform/clock.h"
#include "tests/support/program_folder_fixture.h"
#include "tests/support/recording_dialogs.h"

using namespace korvint;
using testing_support::cp1251;
using testing_support::ProgramFolder;
using testing_support::RecordingDialogs;

namespace {

// A copy of the library running as its own process against the test's program folder.
class Copy {
public:
    // Blocks until the probe reports, for at most 5 s. No output in that time counts as not being
    // primary.
    Copy(const ProgramFolder& folder, int run_ms) {
        process_.start(COPY_PROBE, {QString::fromStdString(folder.native().string()), QString::number(run_ms)});
        process_.waitForReadyRead(5000);
        primary_ = process_.readAllStandardOutput().trimmed() == "primary=1";
    }
    // For a temporary such as Copy(folder, 0) this runs at the end of the full expression, so that
    // process has ended before the next statement.
    ~Copy() { finish(); }
    bool primary() const { return primary_; }
    // Ends the copy normally: it ends when its standard input closes.
    void finish() {
        process_.closeWriteChannel();
        process_.waitForFinished();
    }
    // SIGKILL lets the copy run no cleanup, so its scratch file and last heartbeat stay behind.
    // Waiting afterwards makes sure the process is gone before the test goes on.
    void kill() {
        ::kill(static_cast<pid_t>(process_.processId()), SIGKILL);
        process_.waitForFinished();
    }

private:
    QProcess process_;
    bool primary_ = false;
};

// The heartbeat comes once a second; the limit only keeps a broken copy from holding the test for ever, and
// is wide for a loaded machine and the sanitizers.
constexpr int heartbeat_limit_ms = 10000;

// A missing file reads as an empty line, so waiting covers both the file's creation and its first
// heartbeat.
bool heartbeat_appears(const std::string& scratch, int limit_ms) {
    QElapsedTimer clock;
    clock.start();
    while (read_file_line(scratch, 0).empty()) {
        if (clock.elapsed() > limit_ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return true;
}

void write_heartbeat_seconds_ago(const std::string& scratch, double seconds) {
    // Moments are counted in days, hence the division: 14 s is 14 / 86400, about 0.000162 of a
    // day.
    write_file_line(scratch, 0, float_text(platform::now() - seconds / 86400));
}

}  // namespace

// The name is lower-cased, Cyrillic in Windows-1251 included, and loses its folder and whatever
// follows ".exe". The slash in the argument "c:/a" must not pass for the end of the folder, nor
// the dot in "dir.v2" for an extension.
TEST(SingleInstance, CopiesAreComparedByTheirFileName) {
    const struct {
        std::string path, name;
    } cases[] = {
        {"C:\\Program Files\\Melodronik\\Melodronik.exe", "melodronik.exe"},
        {"/opt/melodronik/melodronik", "melodronik"},
        {"melodronik", "melodronik"},
        {"C:\\dir\\prog.exe -x c:/a", "prog.exe"},
        {"C:\\dir.v2\\prog", "prog"},
        {"./tests/single_instance_test", "single_instance_test"},
        {cp1251("D:\\Мелодроник\\МЕЛОДРОНИК.EXE"), cp1251("мелодроник.exe")},
    };
    for (const auto& c : cases) EXPECT_EQ(copy_name_of(c.path), c.name) << c.path;
}

TEST(SingleInstance, CountIncludesThisProcess) {
    // Only the file name counts, not the folder or letter case. The test's executable must
    // therefore keep this name; the count may exceed 1 when another run of it is active.
    EXPECT_GE(count_running_copies("Z:\\anywhere\\single_instance_test"), 1);
    EXPECT_GE(count_running_copies("Z:\\ANYWHERE\\Single_Instance_Test"), 1);
    EXPECT_EQ(count_running_copies("Z:\\x\\no-such-program-here"), 0);
}

TEST(SingleInstance, SecondCopyIsAskedAndYesEndsIt) {
    RecordingDialogs dialogs;
    primary_copy = true;
    EXPECT_TRUE(confirm_second_copy());
    EXPECT_TRUE(dialogs.messages.empty());
    primary_copy = false;
    // One answer is used up by each question: 1 ends the program, while 2 and 3 let it go on.
    dialogs.answers = {1, 2, 3};
    EXPECT_FALSE(confirm_second_copy());
    EXPECT_TRUE(confirm_second_copy());
    EXPECT_TRUE(confirm_second_copy());
    ASSERT_EQ(dialogs.messages.size(), 3u);
    EXPECT_EQ(dialogs.messages[0].text, cp1251("Программа \"Мелодроник\" уже используется другим пользователем (или "
                                               "запущена ранее).\rВыйти сейчас из этой программы?"));
    EXPECT_EQ(dialogs.messages[0].kind, 3);
    EXPECT_EQ(dialogs.messages[0].caption, cp1251("Мелодроник"));
    primary_copy = true;
}

TEST(SingleInstance, HeartbeatDecidesWhenNoOtherProcessRuns) {
    ProgramFolder folder;
    // The clock moves only when told to, so ages on both sides of the 15 s limit are exact,
    // without waiting.
    platform::SettableClock clock(platform::make_date_time(2026, 12, 15, 10));
    platform::install_clock(&clock);
    const std::string scratch = scratch_file_path();
    check_primary_copy();
    EXPECT_TRUE(primary_copy) << "no scratch file";
    write_file_line(scratch, 0, float_text(clock.now()));
    clock.advance_seconds(14.9);
    check_primary_copy();
    EXPECT_FALSE(primary_copy);
    // The heartbeat is now 14.9 + 0.2 = 15.1 s old, just past the limit.
    clock.advance_seconds(0.2);
    check_primary_copy();
    EXPECT_TRUE(primary_copy);
    write_file_line(scratch, 0, "");
    check_primary_copy();
    EXPECT_TRUE(primary_copy) << "an empty heartbeat line";
    // A heartbeat ahead of the clock (junk, or the clock set back after a crash) is stale beyond 15 s.
    const struct {
        double ahead_seconds;
        bool primary;
    } ahead[] = {{14.9, false}, {15.1, true}, {86400.0 * 365, true}};
    for (const auto& c : ahead) {
        write_file_line(scratch, 0, float_text(clock.now() + c.ahead_seconds / 86400));
        check_primary_copy();
        EXPECT_EQ(primary_copy, c.primary) << c.ahead_seconds << " s ahead";
    }
    write_file_line(scratch, 0, "99999999999");
    check_primary_copy();
    EXPECT_TRUE(primary_copy) << "a heartbeat of junk far in the future";
    // The installed clock is a local object, so it has to be taken out before the test returns.
    platform::install_clock(nullptr);
}

TEST(SingleInstance, RealProcessesAgreeOnOnePrimaryCopy) {
    ProgramFolder folder;
    const std::string scratch = scratch_file_path();
    {
        Copy first(folder, 60000);
        EXPECT_TRUE(first.primary());
        EXPECT_TRUE(heartbeat_appears(scratch, heartbeat_limit_ms));
        Copy second(folder, 0);
        EXPECT_FALSE(second.primary());
        second.finish();
        EXPECT_TRUE(file_present(scratch)) << "a second copy leaves the scratch file";
        first.finish();
        EXPECT_FALSE(file_present(scratch)) << "the primary copy deletes it when it ends normally";
    }
    {
        Copy killed(folder, 60000);
        EXPECT_TRUE(killed.primary());
        // Once the process is killed only its heartbeat can speak for it, so one must have been
        // written first.
        EXPECT_TRUE(heartbeat_appears(scratch, heartbeat_limit_ms));
        killed.kill();
        EXPECT_TRUE(file_present(scratch));
        EXPECT_FALSE(Copy(folder, 0).primary()) << "a fresh heartbeat of a killed copy";
    }
    // These processes use the real clock, and the age keeps growing while the probe starts: 14 s
    // leaves about a second for that before the limit.
    write_heartbeat_seconds_ago(scratch, 14);
    EXPECT_FALSE(Copy(folder, 0).primary());
    write_heartbeat_seconds_ago(scratch, 16);
    EXPECT_TRUE(Copy(folder, 0).primary());
}
