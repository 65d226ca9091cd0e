/*
 * Starts a separate saver process over and over, kills it after a random delay and compares the
 * list on disk, byte for byte, with the two contents it may hold. Each way of saving goes through
 * its rounds in a program folder of its own, which begins with the old list.
 */
#include <gtest/gtest.h>

#include <QProcess>
#include <QRandomGenerator>

#include <chrono>
#include <csignal>
#include <thread>

#include "korvint/text_store.h"
#include "tests/support/program_folder_fixture.h"

using namespace korvint;
using testing_support::ProgramFolder;
using testing_support::read_bytes;

// A process killed in the middle of saving a list leaves the old or the new content, never a part, whether
// the save waits for the disk or not.
TEST(AtomicSave, KilledSaveLeavesTheOldOrTheNewList) {
  for (const char* saving : {"durable", "shared"}) {
    ProgramFolder folder;
    const auto expected = [](const std::string& content) {
        // At 32 characters a line the list is over 3 MB, which gives the kill a chance to land
        // inside a save.
        return join_lines(TextList(100000, "?:\\Music\\" + content + ".mp3:>4356789|215000"));
    };
    const std::string old_content = expected("old");
    const std::string new_content = expected("new");
    testing_support::write_bytes(folder.native() / "list.txt", old_content);
    int saw_new = 0;
    for (int round = 0; round < 40; ++round) {
        QProcess saver;
        // Even rounds save the new list, so round 0 already differs from the file it finds.
        saver.start(LIST_SAVER, {QString::fromStdString(folder.native().string()), round % 2 ? "old" : "new", saving});
        ASSERT_TRUE(saver.waitForReadyRead(10000));
        std::this_thread::sleep_for(std::chrono::milliseconds(QRandomGenerator::global()->bounded(5, 300)));
        ::kill(static_cast<pid_t>(saver.processId()), SIGKILL);
        saver.waitForFinished();
        const std::string now = read_bytes(folder.native() / "list.txt");
        ASSERT_TRUE(now == old_content || now == new_content)
            << saving << " round " << round << ": " << now.size() << " bytes";
        saw_new += now == new_content;
    }
    EXPECT_GT(saw_new, 0) << saving << ": the saver never finished a save; the test proved nothing";
  }
}
