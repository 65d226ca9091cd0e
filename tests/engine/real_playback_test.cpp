// The song-end story once with the real GStreamer player and the program's timers.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include "engine/tick_driver.h"
#include "korvint/conversions.h"
#include "korvint/text_store.h"
#include "tests/support/real_engine.h"
#include "tests/support/recording_dialogs.h"

using namespace engine;

TEST(RealPlayback, SongsFollowEachOtherThroughTheTicks) {
    testing_support::RecordingDialogs dialogs;
    testing_support::RealEngine rig({"a.wav", "b.wav", "c.wav"}, 1.0);
    Engine& engine = *rig.engine;
    TickDriver driver(engine);
    driver.start_playback();
    QElapsedTimer clock;
    clock.start();
    while (korvint::read_file_line(engine.lists.recent.path, 1).empty() && clock.elapsed() < 6000) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    const qint64 two_songs_ms = clock.elapsed();
    EXPECT_EQ(korvint::read_file_line(engine.lists.recent.path, 0), "?:\\Music\\b.wav");
    EXPECT_EQ(korvint::read_file_line(engine.lists.recent.path, 1), "?:\\Music\\a.wav");
    EXPECT_EQ(rig.gst_player.FileName(), "C:\\Music\\c.wav");
    EXPECT_GE(two_songs_ms, 1900) << "two one-second songs, neither cut short; the gap between them is measured by bench/song_gap_bench";
    EXPECT_EQ(korvint::read_file_line(rig.folder.file("Короткие песни.txt"), 1), "?:\\Music\\b.wav")
        << "songs of a second end within five seconds of their start";
    // The song end put the position back to 0; a housekeeping tick may since have written c's first few ms.
    EXPECT_LT(korvint::safe_int(korvint::read_entry(engine.lists.settings.lines, "MediaPlayer1.Position=", "")), 500);
    EXPECT_EQ(engine.state.failures, 0);
    EXPECT_TRUE(dialogs.messages.empty()) << dialogs.messages.front().text;
}
