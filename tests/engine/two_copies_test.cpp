// A primary and a second copy of the engine, as two processes on one program folder.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>

#include "korvint/paths.h"
#include "korvint/text_store.h"
#include "tests/support/audio_files.h"
#include "tests/support/program_folder_fixture.h"

namespace {

// The caller owns the returned process. The audio setting is added to a copy of the system
// environment, so the child still gets the rest of it and plays without a sound device.
QProcess* start_copy(const testing_support::ProgramFolder& folder, int run_ms, int next_at_ms) {
    auto* copy = new QProcess;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("MELODRONIK_AUDIO_SINK", "fakesink sync=true");
    copy->setProcessEnvironment(environment);
    copy->start(ENGINE_COPY, {QString::fromStdString(folder.native().string()), QString::number(run_ms),
                              QString::number(next_at_ms)});
    copy->waitForStarted();
    return copy;
}

bool wait_for(const std::function<bool()>& done, int limit_ms) {
    QElapsedTimer clock;
    clock.start();
    // The condition is tested before the time, so one that already holds succeeds at once. Qt
    // events are handled between tests so that the running processes are followed.
    while (!done()) {
        if (clock.elapsed() > limit_ms) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

}  // namespace

TEST(TwoCopies, SecondCopyShowsThePrimarysSongAndItsNextCommandReachesIt) {
    // Declared before the processes and so destroyed after them. If an assertion ends the test
    // early, the QProcess destructors still kill the copies before the folder object goes.
    testing_support::ProgramFolder folder;
    for (const char* name : {"a.wav", "b.wav", "c.wav"}) {
        // Eight seconds is longer than the primary copy's run of seven, so a change of song cannot
        // come from a reaching its end.
        testing_support::make_audio_file(folder.native() / "drive_c/Music" / name, 8.0);
    }
    const korvint::TextList songs{"?:\\Music\\a.wav", "?:\\Music\\b.wav", "?:\\Music\\c.wav"};
    korvint::save_list(songs, folder.file("Список песен.txt"));
    korvint::save_list(songs, folder.file("Список песен, ожидающих к воспроизведению.txt"));
    korvint::save_list({"RadioButton=", "CheckBox3.Checked=1"}, folder.file("Программа.ini"));
    const std::string scratch = folder.file("Конфигурация.tmp");

    std::unique_ptr<QProcess> primary(start_copy(folder, 7000, 0));
    // The second copy must start after the first has taken its place and opened the song, or the
    // two could swap roles. Line index 2 is the third line of the scratch file.
    ASSERT_TRUE(wait_for([&] { return !korvint::read_file_line(scratch, 2).empty(); }, 5000))
        << "the primary copy writes the song's length into the scratch file";
    // Next comes at 1.6 s of a run of 4.5 s, which leaves time for the fade of one second and for
    // b to show in the second status.
    std::unique_ptr<QProcess> second(start_copy(folder, 4500, 1600));  // the skip waits for its fade
    ASSERT_TRUE(second->waitForFinished(10000));
    const QStringList status = QString::fromUtf8(second->readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    // Stops the test here if a status line is missing, as both are indexed below.
    ASSERT_EQ(status.size(), 2);
    // The position is left open after its first digits, since it depends on how quickly the copies
    // start; the length of 8 s is checked in the next line.
    EXPECT_TRUE(status[0].contains("primary=0 song=a.wav times=00:00:0")) << status[0].toStdString();
    EXPECT_TRUE(status[0].contains("/00:00:08,0")) << status[0].toStdString();
    EXPECT_TRUE(status[0].contains("label1=Работает в ДЕМО-режиме!")) << status[0].toStdString();
    EXPECT_TRUE(status[1].contains("song=b.wav")) << status[1].toStdString();
    // The song that was left goes to the head of the recent songs, which shows that the primary
    // copy carried out the command.
    EXPECT_EQ(korvint::read_file_line(folder.file("Список последних песен.txt"), 0), "?:\\Music\\a.wav")
        << "the primary copy skipped the song long before its end";
    primary->kill();
    primary->waitForFinished();
}
