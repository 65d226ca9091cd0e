/*
 * Checks that a song whose position stands still for ten seconds while it should play is given up,
 * and that the engine goes on to the next one. Most cases use the fake player, where the clock and
 * the music can be moved separately; a stall is time that passes without music. The last test runs
 * the real player on an output that blocks. Giving up shows as a Reset call on the player, a line
 * in the error log and a move along the queue.
 */
#include "engine/stall_watchdog.h"

#include <QCoreApplication>
#include <QThread>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <functional>

#include "engine/housekeeping.h"
#include "engine/playback_tick.h"
#include "engine/tick_driver.h"
#include "korvint/error_log.h"
#include "korvint/text_store.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/real_engine.h"

using namespace engine;
using testing_support::cp1251;

namespace {

class StallWatchdog : public testing_support::EngineTest {
protected:
    StallWatchdog() { play_songs({"a", "b", "c", "d"}); }

    // Counts the Reset calls in the fake player's record, which is how these tests see that a song
    // was given up.
    int resets() const { return static_cast<int>(std::count(media.calls.begin(), media.calls.end(), "Reset")); }
    korvint::TextList error_log() const { return file_lines(korvint::error_log_path()); }
};

}  // namespace

TEST_F(StallWatchdog, FrozenPositionGivesTheSongUpOnceAndTheNextSongPlays) {
    // With its file gone, b fails as well, so the test also covers a failure that follows directly
    // on a stall.
    std::filesystem::remove(folder.native() / "drive_c/b.mp3");
    run_ticks(2);
    run_ticks(9.9, true);
    EXPECT_EQ(media.FileName(), resolved("a")) << "ten seconds are not over yet";
    // Brings the standstill to 10.05 s, just past the limit.
    run_ticks(0.15, true);
    EXPECT_EQ(resets(), 1);
    EXPECT_EQ(engine.state.failures, 2) << "the stall counts as a failure, and so does b, whose file is gone";
    run_ticks(20);
    EXPECT_EQ(media.FileName(), resolved("c"));
    EXPECT_EQ(media.Mode(), platform::MediaMode::playing);
    // The count of failures goes back to zero once a song plays again.
    EXPECT_EQ(engine.state.failures, 0);
    EXPECT_EQ(resets(), 1);
    const korvint::TextList log = error_log();
    ASSERT_FALSE(log.empty());
    // rfind with position 0 tests whether the line begins with this text; what follows the bracket
    // is left open.
    EXPECT_EQ(log.front().rfind(cp1251("procedure TForm2.Timer1Timer: <8> Воспроизведение остановилось: C:\\a.mp3 ("), 0),
              0u)
        << log.front();
    EXPECT_TRUE(dialogs.messages.empty()) << "nobody is at the screen: no report box";
    // Lets Qt deliver queued events, so a report box that was put off until later would appear
    // now.
    QCoreApplication::processEvents();
    EXPECT_TRUE(dialogs.messages.empty());
}

TEST_F(StallWatchdog, SongThatIsNotMeantToPlayIsNeverGivenUp) {
    const struct {
        const char* name;
        bool in_schedule;
        const char* command;  // given after the song played a second; none: it stands as it is
        double tick_gap;      // seconds between two playback ticks; a minute while battery saving holds
    } cases[] = {
        {"paused by the user", true, ">Pause", 0.05},
        {"stopped by the user", true, ">Stop", 0.05},
        {"outside the schedule", false, nullptr, 0.05},
        {"battery saving", true, nullptr, 60},
    };
    for (const auto& c : cases) {
        schedule_allows = c.in_schedule;
        engine.state.user_command = false;  // the commands of the cases before are done with
        set_player_state("Play");
        set_queue({stored("a"), stored("b")});
        // Takes the song of the case before out of the player, so that this case opens a from its
        // own queue.
        media.SetFileName("");
        run_ticks(1);
        if (c.command) set_player_state(c.command);
        housekeeping_tick(engine);
        // The music is not advanced in this loop, so the position stands still throughout. 300
        // ticks of 0.05 s make 15 s, more than the limit of ten; with battery saving a single gap
        // of 60 s already exceeds it.
        for (int tick = 0; tick < 300; ++tick) {
            clock.advance_seconds(c.tick_gap);
            playback_tick(engine);
            if (c.tick_gap < 1 && tick % 10 == 0) housekeeping_tick(engine);
        }
        EXPECT_EQ(resets(), 0) << c.name;
        EXPECT_EQ(media.FileName(), resolved("a")) << c.name;
    }
}

TEST_F(StallWatchdog, LongSongThatKeepsMovingIsNeverCut) {
    media.lengths[resolved("a")] = 30 * 60 * 1000;
    // The loop makes 3601 steps. The first opens the song, and the other 3600 of 500 ms each add
    // up to its 1,800,000 ms, so the song ends by itself and b follows.
    for (int tick = 0; tick <= 30 * 60 * 2; ++tick) {
        media.advance(500);
        clock.advance_seconds(0.5);
        playback_tick(engine);
    }
    EXPECT_EQ(resets(), 0);
    EXPECT_EQ(media.FileName(), resolved("b"));
    EXPECT_EQ(file_lines(engine.lists.recent.path), (korvint::TextList{stored("a")}));
}

// The real player with an output that stops taking sound after a few buffers, as a stuck device does: the
// song is given up and the next one plays on a new output (here one that works again).
TEST(StallWatchdogRealPlayer, StuckOutputIsLeftAndTheNextSongPlays) {
    testing_support::RecordingDialogs dialogs;
    platform::SettableClock clock(platform::make_date_time(2026, 12, 15, 12));
    platform::install_clock(&clock);
    testing_support::RealEngine rig({"a.wav", "b.wav"}, 3.0);
    Engine& engine = *rig.engine;
    // An appsink with drop=false blocks once its two buffers are full and nobody takes them, which
    // makes the position stand still.
    setenv("MELODRONIK_AUDIO_SINK", "appsink sync=true max-buffers=2 drop=false", 1);
    TickDriver driver(engine);
    driver.start_playback();
    // The clock runs five times as fast as the real one, so that ten seconds of standing still pass soon.
    const auto run_until = [&](const std::function<bool()>& done) {
        for (int step = 0; step < 400 && !done(); ++step) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
            QThread::msleep(20);
            clock.advance_seconds(0.1);
        }
    };
    run_until([&] { return !rig.gst_player.FileName().empty(); });
    // Changed only after the first song has been opened, so a keeps the stuck output and the next
    // song gets one that works.
    setenv("MELODRONIK_AUDIO_SINK", "fakesink sync=true", 1);
    run_until([&] { return rig.gst_player.FileName() == "C:\\Music\\b.wav"; });
    EXPECT_EQ(rig.gst_player.FileName(), "C:\\Music\\b.wav");
    run_until([&] { return rig.gst_player.Position() > 500; });
    EXPECT_GT(rig.gst_player.Position(), 500) << "the next song plays on the new output";
    const std::string log = korvint::read_file_line(korvint::error_log_path(), 0);
    EXPECT_NE(log.find(cp1251("<8> Воспроизведение остановилось: C:\\Music\\a.wav")), std::string::npos) << log;
    // The clock is a local object, so it must be taken out before it is destroyed.
    platform::install_clock(nullptr);
}
