/*
 * Checks what playback does by itself after failed songs have stopped it: rounds that try the
 * queue again at growing intervals. The first fixture brings the engine to that stop in its
 * constructor, so its tests begin with the failure flag set, one message shown and the song files
 * gone. They then return the files, change the schedule or the player state, and let time pass
 * with run_ticks. The second fixture does not stop playback itself, because its test must hook
 * into the message box first.
 */
#include "engine/retry_rounds.h"

#include <algorithm>
#include <filesystem>

#include "engine/playback_tick.h"
#include "korvint/error_log.h"
#include "tests/support/engine_fixture.h"

using namespace engine;
using testing_support::cp1251;

namespace {

// A list whose files are all gone (a pulled stick) stops playback after three failed songs.
class AfterTheStop : public testing_support::EngineTest {
protected:
    // The recent list is newest first, so e, d, c returns to the queue as c, d, e. It lands in
    // front of d and e, which three failures left of the five songs: c, d, e, d, e.
    AfterTheStop() {
        play_songs({"a", "b", "c", "d", "e"});
        engine.lists.recent.lines = {stored("e"), stored("d"), stored("c")};
        pull_stick();
        run_ticks(1);
    }
    void pull_stick() {
        std::filesystem::rename(folder.native() / "drive_c", folder.native() / "stick");
        std::filesystem::create_directory(folder.native() / "drive_c");
    }
    // remove deletes a folder just when it is empty and throws otherwise, so nothing may be
    // written to drive_c while the stick is out.
    void put_stick_back() {
        std::filesystem::remove(folder.native() / "drive_c");
        std::filesystem::rename(folder.native() / "stick", folder.native() / "drive_c");
    }
    bool playing() { return media.Mode() == platform::MediaMode::playing; }
    korvint::TextList error_log() const { return file_lines(korvint::error_log_path()); }
};

// The stop's message box runs a loop of its own in which the timers keep firing; a playback tick there
// must not put the recent songs back a second time.
class StopsMessage : public testing_support::EngineTest {};

}  // namespace

TEST_F(AfterTheStop, SongsThatComeBackPlayAgainInTheRoundThatFollows) {
    ASSERT_TRUE(engine.state.failure_stopped);
    ASSERT_EQ(dialogs.messages.size(), 1u) << "the stop and its message stay";
    EXPECT_EQ(file_lines(engine.lists.queue.path),
              (korvint::TextList{stored("c"), stored("d"), stored("e"), stored("d"), stored("e")}))
        << "the stop put the last songs back";
    run_ticks(2.5 * 60);
    EXPECT_FALSE(playing());
    EXPECT_EQ(error_log().size(), 2u) << "the stop's line, and the round at one minute after the stop";
    put_stick_back();
    // With the constructor's one second and the 150 above this reaches 181 seconds, just past the
    // round at three minutes.
    run_ticks(30);
    EXPECT_TRUE(playing()) << "the round at three minutes";
    EXPECT_EQ(media.FileName(), resolved("c"));
    EXPECT_FALSE(engine.state.failure_stopped);
    EXPECT_TRUE(engine.timers.playback);
    EXPECT_EQ(engine.state.failures, 0);
    run_ticks(180);
    EXPECT_EQ(media.FileName(), resolved("d")) << "and the songs follow each other again";
    EXPECT_EQ(dialogs.messages.size(), 1u);
    const korvint::TextList log = error_log();
    // Still two lines, because the round that opened a song logged nothing.
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[1].rfind(cp1251("procedure TForm2.Timer2Timer: <9> После остановки не открылась ни одна песня "
                                  "очереди; следующая попытка через 2 мин. ("), 0),
              0u)
        << log[1];
}

TEST_F(AfterTheStop, RoundsWaitOutsideWorkHoursAndForTheUsersStop) {
    put_stick_back();
    schedule_allows = false;
    run_ticks(5 * 60);
    EXPECT_FALSE(playing()) << "outside work hours";
    schedule_allows = true;
    set_player_state(">Stop");
    // Longer than the longest wait of fifteen minutes, so a round comes due in this time and has
    // to respect the stop.
    run_ticks(20 * 60);
    EXPECT_FALSE(playing()) << "the user's stop is never undone";
    EXPECT_TRUE(engine.state.failure_stopped);
    set_player_state(">Play");
    // One second is enough: the user's play command does not wait for the next round.
    run_ticks(1);
    EXPECT_TRUE(playing());
}

// A command that waits for an open song ("Next" from a media key or another copy) is no stop of the user.
TEST_F(AfterTheStop, WaitingNextCommandDoesNotHoldTheRounds) {
    set_player_state(">Next");
    put_stick_back();
    run_ticks(65);
    EXPECT_FALSE(engine.state.failure_stopped);
    EXPECT_TRUE(playing());
}

TEST_F(AfterTheStop, WaitsDoubleUpToAQuarterOfAnHour) {
    run_ticks(60 * 60);
    const korvint::TextList log = error_log();
    ASSERT_EQ(log.size(), 5u) << "the stop's line, then rounds at 1, 3, 7, 15, 30 and 45 minutes; a repeated line is "
                                 "logged once";
    // A line names the wait until the next round: minute 1 logs 2, minute 3 logs 4, minute 7 logs
    // 8, minute 15 logs 15. The rounds at 30 and 45 would repeat that last text.
    for (const char* minutes : {"2", "4", "8", "15"}) {
        const std::string wait = cp1251("через ") + minutes + cp1251(" мин.");
        EXPECT_TRUE(std::any_of(log.begin(), log.end(), [&](const std::string& line) { return line.find(wait) != std::string::npos; }))
            << minutes;
    }
    EXPECT_EQ(file_lines(engine.lists.queue.path).size(), 5u) << "a failed round changes the queue in nothing";
}

TEST_F(StopsMessage, PlaybackTickUnderItDoesNothing) {
    play_songs({"a", "b", "c", "d"});
    engine.lists.recent.lines = {stored("d"), stored("c"), stored("b")};
    std::filesystem::remove_all(folder.native() / "drive_c");
    // Set before the first tick, so that the nested tick runs in the middle of the stop. The
    // expected queue is b, c, d put back once, ahead of the d that was still waiting.
    dialogs.while_showing = [this] { playback_tick(engine); };
    for (int tick = 0; tick < 4; ++tick) playback_tick(engine);
    EXPECT_EQ(file_lines(engine.lists.queue.path), (korvint::TextList{stored("b"), stored("c"), stored("d"), stored("d")}));
}
