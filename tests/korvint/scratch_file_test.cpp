#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include "korvint/conversions.h"
#include "korvint/scratch_file.h"
#include "korvint/single_instance.h"
#include "korvint/text_store.h"
#include "platform/clock.h"
#include "platform/locale_seam.h"
#include "tests/support/program_folder_fixture.h"

using namespace korvint;
using testing_support::ProgramFolder;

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
            TKonfiguratsiya scratch;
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
        TKonfiguratsiya scratch;
        scratch.WriteLine(4, "1");
        EXPECT_GT(wait_for_heartbeat(scratch.path(), 1300), 1200);
        EXPECT_EQ(scratch.ReadLine(4), "1");
    }
    EXPECT_TRUE(std::filesystem::exists(folder.native() / "Конфигурация.tmp"));
    primary_copy = true;
}

TEST(ScratchFile, LinesAreReadFromTheFileEachTime) {
    ProgramFolder folder;
    primary_copy = false;
    TKonfiguratsiya scratch;
    EXPECT_EQ(scratch.ReadLine(3), "");
    write_file_line(scratch.path(), 3, "Position=60000");  // as another copy's slider writes it
    EXPECT_EQ(scratch.ReadLine(3), "Position=60000");
    scratch.WriteLine(3, "61000");
    EXPECT_EQ(read_file_line(scratch.path(), 3), "61000");
    primary_copy = true;
}
