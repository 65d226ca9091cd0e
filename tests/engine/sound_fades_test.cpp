/*
 * Runs the engine on a recording fake player and checks when the sound fades and when a player
 * command takes effect. A command travels from press through the housekeeping tick to the player,
 * and its state can be read from the scratch file while it waits. run_ticks then moves the clock
 * and the music on, and the tests look at the player's mode, song, level and list of fades. Since
 * media.fades keeps growing, a test clears it or takes the earlier entries into its count before
 * it checks how many fades an action caused.
 */
#include "engine/sound_fades.h"

#include <string>
#include <vector>

#include "engine/housekeeping.h"
#include "engine/playback_tick.h"
#include "engine/song_opening.h"
#include "engine/sound_settings.h"
#include "korvint/work_schedule.h"
#include "korvint/scratch_file.h"
#include "tests/support/engine_fixture.h"

using namespace engine;
using platform::MediaMode;

namespace {

// Songs a, b, c, d of three minutes play in list order; a fade lasts its length of played song.
class SoundFades : public testing_support::EngineTest {
protected:
    // Thirty seconds of play put the song well away from both its start and its end, where other
    // fade rules apply. The list of fades is cleared last, so that a test body counts from zero.
    SoundFades() {
        play_songs({"a", "b", "c", "d"});
        media.slow_fades = true;
        playback_tick(engine);  // opens a and plays it
        run_ticks(30);
        media.fades.clear();
    }
    // Reads the state back from the scratch file rather than from the engine's memory, as that is
    // where another copy looks for it.
    std::string state() const { return korvint::read_player_state(engine.scratch_path()); }
    bool playing() { return media.Mode() == MediaMode::playing; }
    // A click on a player button, seen by the housekeeping tick at once.
    void press(int button) {
        // Giving the command does not act on the player by itself; the housekeeping tick picks it
        // up. Without the tick here, a test would have to run time on before anything happened.
        give_player_command(engine, button);
        housekeeping_tick(engine);
    }
    // No song plays silent: whatever plays is at full level, or on its way there.
    void expect_heard() {
        // Checks nothing while the song is paused or stopped, so a test that needs music must
        // expect playing() as well.
        if (playing()) {
            EXPECT_EQ(media.level, 1) << media.FileName() << " plays silent";
        }
    }
};

}  // namespace

// Each case is sampled on both sides of the fade's end: 0.9 s after the press the fade of 1000 ms
// still runs, and at 1.05 s it is over and the command must have acted.
TEST_F(SoundFades, CommandsThatCutTheMusicActOnceItHasFadedOut) {
    const struct {
        int button;
        const char* waiting;
        MediaMode mode;
        const char* song;  // playing or standing after the command
        const char* state;
    } cases[] = {
        {command_stop, ">Stop", MediaMode::stopped, "a", "Stop"},
        {command_pause, ">Pause", MediaMode::paused, "a", "Pause"},
        {command_next, ">Next", MediaMode::playing, "b", ">Play"},
        {command_back, ">Back", MediaMode::playing, "d", ">Play"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.waiting);
        // The queue and the recent songs are rebuilt for each case, because Next and Back change
        // them. With a at the head, Next leads to b, and Back leads to d, the first of the recent
        // songs.
        set_queue({stored("a"), stored("b"), stored("c")});
        engine.lists.recent.lines = {stored("d"), stored("c")};
        engine.lists.settings.lines = {"RadioButton=", "CheckBox3.Checked=1"};
        set_player_state(">Play");
        player(engine);
        run_ticks(30);
        // Taken before the press: no music runs between here and the fade, so the fade must be
        // recorded at exactly this position.
        const std::int64_t at = media.Position();
        media.fades.clear();

        press(c.button);
        EXPECT_EQ(media.fades, (std::vector<std::string>{"Out 1000 at " + std::to_string(at)}));
        run_ticks(0.9);
        EXPECT_TRUE(playing()) << "the music fades out first";
        EXPECT_EQ(media.FileName(), resolved("a"));
        EXPECT_EQ(state(), c.waiting) << "other copies see the command waiting, as before";
        run_ticks(0.15);
        EXPECT_EQ(media.Mode(), c.mode) << "the command acts as soon as the fade is heard, not at the next housekeeping tick";
        EXPECT_EQ(media.FileName(), resolved(c.song));
        EXPECT_EQ(state(), c.state);
        expect_heard();
        EXPECT_EQ(media.fades.size(), 1u) << "one fade, and no rise for a song from its start";
    }
}

// A fade is pointless when nothing sounds, so from a paused or stopped song the effect is checked
// straight after the press, with no ticks in between.
TEST_F(SoundFades, CommandsOnMusicThatDoesNotSoundActAtOnce) {
    press(command_pause);
    // Longer than the fade of 1000 ms, so the pause has taken effect before the next command
    // comes.
    run_ticks(1.1);
    ASSERT_EQ(media.Mode(), MediaMode::paused);
    media.fades.clear();
    press(command_stop);
    EXPECT_EQ(media.Mode(), MediaMode::stopped) << "a paused song stops without a fade";
    press(command_next);
    // Next does not open the following song itself here: it sends the stopped one to its end, and
    // a later playback tick goes on from there.
    EXPECT_EQ(media.Position(), media.Length()) << "a stopped song is left without a fade";
    EXPECT_TRUE(media.fades.empty());
}

TEST_F(SoundFades, CommandsThatKeepTheMusicGoingDoNotWait) {
    for (const int button : {command_previous, command_play}) {
        press(button);
        // A leading '>' marks a command that still waits, so its absence right after the press
        // shows that the command has been carried out.
        EXPECT_NE(state().front(), '>') << button;
    }
    EXPECT_TRUE(media.fades.empty());
    // The song had played for thirty seconds, so position 0 shows that it was started over and not
    // merely left running.
    EXPECT_EQ(media.Position(), 0);
}

// The rise must begin where the pause left the song. The level is 0 after the fade out, and a
// resume without a rise would leave the song playing silent.
TEST_F(SoundFades, ResumedSongRisesFromSilenceWhereItStands) {
    press(command_pause);
    run_ticks(1.1);
    ASSERT_EQ(media.Mode(), MediaMode::paused);
    EXPECT_EQ(media.level, 0);
    const std::int64_t at = media.Position();
    media.fades.clear();
    press(command_pause);  // a second press resumes
    EXPECT_TRUE(playing());
    EXPECT_EQ(media.fades, (std::vector<std::string>{"In 500 at " + std::to_string(at)}));
    expect_heard();

    press(command_stop);
    run_ticks(1.1);
    press(command_play);
    EXPECT_TRUE(playing());
    expect_heard();
    // Only the kind and length of the fade are compared, the first six characters, as the position
    // is not what this check is about.
    EXPECT_EQ(media.fades.back().substr(0, 6), "In 500") << "Play after Stop rises too";
}

TEST_F(SoundFades, SongOpenedInItsMiddleRisesAndOneFromItsStartDoesNot) {
    // 90000 ms is the middle of a three-minute song and asks for a rise of 500 ms; 0 is the song's
    // start and must give no fade at all.
    for (const std::int64_t saved : {90000, 0}) {
        media.fades.clear();
        engine.lists.settings.lines = {"MediaPlayer1.Position=" + std::to_string(saved)};
        set_queue({stored("b")});
        set_player_state(">Play");
        ASSERT_TRUE(player(engine));
        EXPECT_TRUE(playing());
        EXPECT_EQ(media.fades, saved ? std::vector<std::string>{"In 500 at 90000"} : std::vector<std::string>{});
        expect_heard();
    }
}

// One fade out can serve a later command. Pause starts it, Next arrives at 0.5 s, and at 1.05 s
// the fade has ended and Next acts in place of Pause, without a second fade.
TEST_F(SoundFades, SecondCommandDuringAFadeActsWhenItEnds) {
    press(command_pause);
    run_ticks(0.5);
    // Given without a housekeeping tick, unlike press, so that the command arrives between two
    // ticks while the fade is running.
    give_player_command(engine, command_next);  // seen by the next housekeeping tick
    run_ticks(0.55);
    EXPECT_EQ(media.FileName(), resolved("b")) << "the fade that was heard serves the next command";
    EXPECT_TRUE(playing());
    expect_heard();
    EXPECT_EQ(media.fades.size(), 1u);

    press(command_stop);
    run_ticks(0.5);
    press(command_play);  // changes the user's mind
    EXPECT_TRUE(playing());
    EXPECT_EQ(media.fades.back().substr(0, 6), "In 500") << "the sound comes back from where the fade took it";
    // Runs past the moment when the fade out would have ended, to show that the withdrawn Stop
    // does not act late.
    run_ticks(2);
    EXPECT_TRUE(playing());
    EXPECT_EQ(state(), "Play");
    expect_heard();
}

// The fade starts before it is known that Back has no song to go to. The sound must then be
// brought back, hence two fades: one out and one in.
TEST_F(SoundFades, CommandThatDoesNothingGivesTheSoundBack) {
    engine.lists.recent.lines.clear();
    press(command_back);  // nothing to go back to
    run_ticks(1.1);
    EXPECT_TRUE(playing());
    EXPECT_EQ(media.FileName(), resolved("a"));
    EXPECT_EQ(media.fades.size(), 2u);
    expect_heard();
}

// A fade longer than what is left of the song would let the song end first and lose the command.
TEST_F(SoundFades, CommandsInTheSongsLastSecondActAtOnce) {
    const struct {
        int button;
        MediaMode mode;
        const char* song;
    } cases[] = {
        {command_stop, MediaMode::stopped, "a"},
        {command_pause, MediaMode::paused, "a"},
        {command_next, MediaMode::playing, "b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        set_queue({stored("a"), stored("b"), stored("c")});
        set_player_state(">Play");
        player(engine);
        // Leaves 300 ms of the song, less than the 1000 ms that a fade out needs.
        media.SetPosition(media.Length() - 300);
        media.fades.clear();

        press(c.button);
        EXPECT_TRUE(media.fades.empty()) << "no fade for a song that ends sooner";
        run_ticks(0.1);  // the playback tick follows a song that was sent to its end
        EXPECT_EQ(media.Mode(), c.mode);
        EXPECT_EQ(media.FileName(), resolved(c.song));
        expect_heard();
    }
}

// The fade is measured in played song, so a position that stands still would hold the command
// forever. At 1.5 s it still waits, and at 2.1 s the limit of two seconds has passed.
TEST_F(SoundFades, FadeThatIsNeverHeardOutHoldsACommandForTwoSecondsAtMost) {
    press(command_stop);
    // The second argument lets time pass while the song's position stands still.
    run_ticks(1.5, true);  // the output stopped taking sound
    EXPECT_TRUE(playing());
    run_ticks(0.6, true);
    EXPECT_EQ(media.Mode(), MediaMode::stopped);
}

TEST_F(SoundFades, ClosingWaitsForTheMusicToFadeOut) {
    // The first call starts the fade, and later calls ask whether it is over. Asking again must
    // not start another, which the count of one fade below confirms.
    EXPECT_TRUE(closing_waits_for_fade(engine));
    run_ticks(0.9);
    EXPECT_TRUE(closing_waits_for_fade(engine));
    run_ticks(0.15);
    EXPECT_FALSE(closing_waits_for_fade(engine));
    EXPECT_EQ(media.fades.size(), 1u);

    press(command_pause);
    media.fades.clear();
    EXPECT_FALSE(closing_waits_for_fade(engine)) << "a paused song closes at once";
    EXPECT_TRUE(media.fades.empty());
}

TEST_F(SoundFades, AtTheEndOfWorkHoursTheSongFadesOutWhenTheOptionSaysSo) {
    // 15 December 2026 is a Tuesday and the 16th a Wednesday, so both days need a line: one for
    // the end of the hours, one for the next morning's start.
    const korvint::TextList hours{testing_support::cp1251("<вт время=\"09.00-18.00\">"),
                                  testing_support::cp1251("<ср время=\"09.00-18.00\">")};
    engine.may_work_now = [&] { return korvint::may_work_at(hours, platform::now()); };
    for (const bool option : {true, false}) {
        SCOPED_TRACE(option);
        SoundSettings settings;
        settings.closing_fade = option;
        ASSERT_TRUE(save_sound_settings(settings, sound_settings_path()));
        clock.set(platform::make_date_time(2026, 12, 15, 17, 59, 57));  // Tuesday
        // Work ends 2.8 s after this moment, but the fade is expected at the tick 3 s after it,
        // hence start + 3000. Five seconds of fade then end at start + 8000.
        clock.advance_seconds(0.2);  // the hours end between two housekeeping ticks
        set_queue({stored("a"), stored("b")});
        set_player_state(">Play");
        ASSERT_TRUE(player(engine));
        ASSERT_TRUE(engine.state.in_schedule);
        const std::int64_t start = media.Position();
        media.fades.clear();

        run_ticks(7);
        EXPECT_EQ(media.fades, option ? std::vector<std::string>{"Out 5000 at " + std::to_string(start + 3000)}
                                      : std::vector<std::string>{});
        EXPECT_TRUE(playing()) << "five seconds of fade";
        // At 8.5 s the fade is over. With the option on the song has stopped; with it off it plays
        // on past the end of work hours.
        run_ticks(1.5);
        EXPECT_EQ(playing(), !option);
        if (!option) continue;
        const std::int64_t stands = media.Position();
        EXPECT_EQ(stands, start + 8000) << "the song stands where the fade ended";
        // The state stays Play while the schedule holds the song, so the music can go on in the
        // morning without a new command.
        EXPECT_EQ(state(), "Play") << "it plays again when work hours begin";
        EXPECT_EQ(engine.texts.label1, testing_support::cp1251("Остановлена по графику!"));
        EXPECT_EQ(engine.mini.song_name, testing_support::cp1251("Остановлена по графику"));

        // One second before opening time, so the two seconds of ticks below cross 09:00.
        clock.set(platform::make_date_time(2026, 12, 16, 8, 59, 59));
        run_ticks(2);
        EXPECT_TRUE(playing()) << "the next morning";
        EXPECT_EQ(media.FileName(), resolved("a"));
        EXPECT_EQ(media.fades.back(), "In 500 at " + std::to_string(stands)) << "from where it stood, rising";
        expect_heard();
    }
}
