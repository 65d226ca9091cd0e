#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include "korvint/conversions.h"
#include "korvint/error_log.h"
#include "korvint/scratch_file.h"
#include "korvint/single_instance.h"
#include "korvint/text_store.h"
#include "platform/clock.h"
#include "platform/locale_seam.h"
#include "tests/support/program_folder_fixture.h"

using namespace korvint;
using testing_support::let_the_clock_move;
using testing_support::overwrite_in_place;
using testing_support::overwrite_unseen;
using testing_support::ProgramFolder;
using testing_support::replace_keeping_time;

namespace {

// Runs the event loop until the scratch file's line 1 holds a heartbeat; how long that took, in ms.
qint64 wait_for_heartbeat(const std::string& path, int limit_ms) {
    QElapsedTimer clock;
    clock.start();
    while (read_file_line(path, 0).empty() && clock.elapsed() < limit_ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    }
    return clock.elapsed();
}

}  // namespace

TEST(ScratchFile, PrimaryCopyWritesAHeartbeatThatReadsBackAsNow) {
    for (char separator : {',', '.'}) {
        ProgramFolder folder;
        platform::set_decimal_separator(separator);
        primary_copy = true;
        {
            ScratchFile scratch;
            EXPECT_LE(wait_for_heartbeat(scratch.path(), 2000), 1100);
            const std::string heartbeat = scratch.ReadLine(0);
            EXPECT_NE(heartbeat.find(separator), std::string::npos) << heartbeat;
            EXPECT_NEAR(safe_float(heartbeat), platform::now(), 1.5 / 86400) << heartbeat;
        }
        EXPECT_FALSE(std::filesystem::exists(folder.native() / "Конфигурация.tmp")) << "a primary copy deletes it";
        platform::set_decimal_separator(0);
    }
}

TEST(ScratchFile, SecondCopyNeitherBeatsNorDeletes) {
    ProgramFolder folder;
    primary_copy = false;
    {
        ScratchFile scratch;
        scratch.WriteLine(4, "1");
        EXPECT_GT(wait_for_heartbeat(scratch.path(), 1300), 1200);
        EXPECT_EQ(scratch.ReadLine(4), "1");
    }
    EXPECT_TRUE(std::filesystem::exists(folder.native() / "Конфигурация.tmp"));
    primary_copy = true;
}

// A clean-up of "*.tmp" files deleted the primary copy's file: the heartbeat writes it again whole (the
// player state and the song's length with it), and the error log says so once.
TEST(ScratchFile, PrimaryCopysHeartbeatWritesItsDeletedFileAgainWhole) {
    ProgramFolder folder;
    primary_copy = true;
    set_error_log_path(folder.file("Ошибки программы.txt"));
    ScratchFile scratch;
    scratch.WriteLine(scratch_state_line, "Play");
    scratch.WriteLine(scratch_length_line, "180000");
    for (int deletion = 0; deletion < 2; ++deletion) {
        std::filesystem::remove(folder.native() / "Конфигурация.tmp");
        EXPECT_LE(wait_for_heartbeat(scratch.path(), 2000), 1100);
        EXPECT_EQ(read_file_line(scratch.path(), scratch_state_line), "Play");
        EXPECT_EQ(read_file_line(scratch.path(), scratch_length_line), "180000");
    }
    TextList log;
    load_list(log, folder.file("Ошибки программы.txt"));
    ASSERT_EQ(log.size(), 1u) << "once an hour";
    EXPECT_EQ(log[0].rfind(platform::cp1251("Файл ") + scratch.path() + platform::cp1251(" был удален и создан заново ("), 0),
              0u);
    set_error_log_path("");
}

TEST(ScratchFile, LinesAreReadFromTheFileEachTime) {
    ProgramFolder folder;
    primary_copy = false;
    ScratchFile scratch;
    EXPECT_EQ(scratch.ReadLine(3), "");
    write_file_line(scratch.path(), 3, "Position=60000");  // as another copy's slider writes it
    EXPECT_EQ(scratch.ReadLine(3), "Position=60000");
    scratch.WriteLine(3, "61000");
    EXPECT_EQ(read_file_line(scratch.path(), 3), "61000");
    primary_copy = true;
}

// The ticks read the scratch file twenty times a second: one that still has the identity it had when this
// program last read or wrote it is not read again, and any other copy's save or a hand edit is read, also
// one of the same size within the same second.
TEST(ScratchFile, ReadAgainOnlyWhenItsIdentityChanged) {
    ProgramFolder folder;
    primary_copy = false;
    ScratchFile scratch;
    const auto native = folder.native() / "Конфигурация.tmp";
    TextList lines;
    scratch.WriteLine(1, "Play");
    overwrite_unseen(native, "\r\nStop\r\n");
    ASSERT_TRUE(scratch.Read(lines));
    EXPECT_EQ(lines, (TextList{"", "Play"})) << "the lines it wrote, not read again";

    replace_keeping_time(native, "\r\nNext\r\n");
    ASSERT_TRUE(scratch.Read(lines));
    EXPECT_EQ(lines, (TextList{"", "Next"})) << "another copy's save of the same size and time";
    let_the_clock_move();
    overwrite_in_place(native, "\r\nPlay\r\n");
    ASSERT_TRUE(scratch.Read(lines));
    EXPECT_EQ(lines, (TextList{"", "Play"})) << "a hand edit in place of the same size";
    EXPECT_EQ(scratch.ReadLine(1), "Play");
    primary_copy = true;
}

// Line 4 holds a position or a seek request, which another copy or a hand may have written.
TEST(ScratchFile, SeekRequestsReadAsTheyAreWritten) {
    EXPECT_EQ(requested_position(seek_request_line(120000)), 120000);
    EXPECT_EQ(requested_position(seek_request_line(0)), 0);
    const std::vector<std::pair<std::string, std::optional<std::int64_t>>> lines{
        {"Position=1500", 1500}, {"1500", std::nullopt}, {"", std::nullopt}, {"position=15", std::nullopt},
        {"Position=", 0},        {"Position=1 5x", 15}};
    for (const auto& [line, position] : lines) EXPECT_EQ(requested_position(line), position) << line;
}
