/*
 * Drives the MPRIS functions against the fixture's engine and reads back the player's mode,
 * position, file name and state text. Commands and position requests are only left for the engine,
 * which acts on them at its next ticks, so tests of their effect must tick first; the volume is
 * set at once. A view is a snapshot, and changed_properties compares two of them to name what has
 * to be announced. The PIN lock is global and shared by the tests.
 */
#include "app/mpris_view.h"

#include <limits>

#include "engine/housekeeping.h"
#include "engine/playback_tick.h"
#include "engine/player_state.h"
#include "korvint/paths.h"
#include "korvint/pin_lock.h"
#include "korvint/scratch_file.h"
#include "korvint/text_store.h"
#include "tests/support/engine_fixture.h"

using namespace app;
using platform::MediaMode;
using testing_support::cp1251;

namespace {

// Songs a to e of 180 s each; a plays from its start.
class Mpris : public testing_support::EngineTest {
protected:
    // The queue holds a, b and c, so a "next" from a leads to b. The closing ticks open a, and
    // each test starts with it playing.
    Mpris() {
        korvint::TextList records;
        for (const char* song : {"a", "b", "c", "d", "e"}) {
            make_song_file(std::string("?:\\") + song + ".mp3");
            records.push_back(std::string("+++?:\\") + song + ".mp3");
        }
        set_current_list(records);
        set_queue({"?:\\a.mp3", "?:\\b.mp3", "?:\\c.mp3"});
        engine.started = true;
        ticks();
    }
    // The PIN outlives the fixture, and a test that ended locked would hold back the commands of
    // the next one.
    ~Mpris() override { korvint::lock_pin.clear(); }

    // One round of the engine's work. Changing the song takes the tests below two rounds after the
    // command; a position request needs the housekeeping tick alone.
    void ticks() {
        engine::housekeeping_tick(engine);
        engine::playback_tick(engine);
    }
    std::string state() const { return korvint::read_player_state(engine.scratch_path()); }
    std::string playing() const { return korvint::file_name_of(media.FileName()); }
};

}  // namespace

// A leading ">" marks a command that the engine has yet to carry out. Play_pause writes ">Pause"
// in either mode, which leaves the toggling to the engine, while pause on a paused player must
// write nothing.
TEST_F(Mpris, MethodsGiveTheProgramsPlayerCommands) {
    const struct {
        MprisCommand command;
        MediaMode mode;
        const char* state;
    } cases[] = {{MprisCommand::next, MediaMode::playing, ">Next"},
                 {MprisCommand::previous, MediaMode::playing, ">Back"},
                 {MprisCommand::play, MediaMode::paused, ">Play"},
                 {MprisCommand::play_pause, MediaMode::playing, ">Pause"},
                 {MprisCommand::play_pause, MediaMode::paused, ">Pause"},
                 {MprisCommand::pause, MediaMode::playing, ">Pause"},
                 {MprisCommand::pause, MediaMode::paused, "Play"},
                 {MprisCommand::stop, MediaMode::playing, ">Stop"}};
    for (const auto& c : cases) {
        // The known state and the cleared flag make a command that does nothing visible: "Play"
        // and false are still there afterwards.
        engine::write_state(engine, "Play");
        engine.state.user_command = false;
        // This counts on Pause() switching both ways, as the mode left by one case may be either
        // one.
        if (media.Mode() != c.mode) media.Pause();
        give_mpris_command(engine, c.command);
        EXPECT_EQ(state(), c.state) << static_cast<int>(c.command) << " " << static_cast<int>(c.mode);
        EXPECT_EQ(engine.state.user_command, c.state[0] == '>') << "a remote's command is the user's";
    }
}

TEST_F(Mpris, PauseNeverResumesAndPlayPauseToggles) {
    give_mpris_command(engine, MprisCommand::play_pause);
    ticks();
    EXPECT_EQ(media.Mode(), MediaMode::paused);
    give_mpris_command(engine, MprisCommand::pause);
    ticks();
    EXPECT_EQ(media.Mode(), MediaMode::paused);
    give_mpris_command(engine, MprisCommand::play_pause);
    ticks();
    EXPECT_EQ(media.Mode(), MediaMode::playing);
}

TEST_F(Mpris, NextAndPreviousMoveThroughTheQueueAndWaitWhileLocked) {
    korvint::lock_pin = "1234";
    give_mpris_command(engine, MprisCommand::next);
    ticks();
    EXPECT_EQ(playing(), "a.mp3") << "a locked program keeps the command waiting";
    korvint::lock_pin.clear();
    // The command is not given again: the one held back by the lock must itself bring b. By then a
    // heads the recent songs, which is where "previous" finds it.
    ticks();
    ticks();
    EXPECT_EQ(playing(), "b.mp3");
    EXPECT_EQ(engine.lists.recent.lines.front(), "?:\\a.mp3");
    give_mpris_command(engine, MprisCommand::previous);
    ticks();
    ticks();
    EXPECT_EQ(playing(), "a.mp3") << "Previous goes back to the song before, not to the start of this one";
}

// Any position a client sends stays inside the song, which plays on from there (or ends, at its end).
TEST_F(Mpris, PositionsAndSeeksAreClampedToTheSong) {
    constexpr std::int64_t huge = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t least = std::numeric_limits<std::int64_t>::min();
    // Requests come in microseconds and positions are in milliseconds: from 30000, a seek of
    // 10'000'000 gives 40000, and one of -40'000'000 would give -10000 and stops at 0. The extreme
    // values would overflow if an offset were simply added to the current position.
    const struct {
        bool seek;  // by an offset from 30 s, else to a position
        std::int64_t microseconds;
        std::int64_t position_ms;
    } cases[] = {{false, 60'000'000, 60000}, {false, -5, 0},        {false, huge, 180000}, {false, least, 0},
                 {true, 10'000'000, 40000},  {true, -40'000'000, 0}, {true, huge, 180000},  {true, least, 0}};
    for (const auto& c : cases) {
        media.SetPosition(30000);
        if (c.seek) {
            request_seek(engine, c.microseconds);
        } else {
            request_position(engine, c.microseconds);
        }
        engine::housekeeping_tick(engine);
        EXPECT_EQ(media.Position(), c.position_ms) << c.microseconds;
        // At 180000 the song is at its end and may stop, so the mode is checked only for positions
        // before it.
        if (c.position_ms < 180000) {
            EXPECT_EQ(media.Mode(), MediaMode::playing) << c.microseconds;
        }
        media.SetPosition(0);
    }
}

// Both calls must leave the scratch file without a request, as there is no song for it to apply
// to.
TEST_F(Mpris, NoSongOpenNoSeekRequest) {
    media.SetFileName("");
    request_position(engine, 60'000'000);
    request_seek(engine, 1'000'000);
    EXPECT_EQ(korvint::requested_position(korvint::read_file_line(engine.scratch_path(), 3)), std::nullopt);
}

TEST_F(Mpris, ViewFollowsThePlayerAndNamesWhatChanged) {
    MprisView view = mpris_view(engine);
    EXPECT_EQ(view.status, MprisStatus::playing);
    EXPECT_TRUE(view.song_open);
    EXPECT_EQ(view.length_ms, 180000);
    EXPECT_FALSE(view.can_go_previous) << "no recent song yet";

    give_mpris_command(engine, MprisCommand::next);
    ticks();
    ticks();
    const MprisView after_next = mpris_view(engine);
    // The player still plays after the change of song, so the status is not named; "CanGoPrevious"
    // is, because a has become a recent song. The expected names stand in the order in which
    // changed_properties gives them.
    EXPECT_EQ(changed_properties(view, after_next), (std::vector<const char*>{"Metadata", "CanGoPrevious"}));
    view = after_next;
    // The player is paused directly, not by a command: the view must follow its mode whoever
    // changed it.
    media.Pause();
    EXPECT_EQ(changed_properties(view, mpris_view(engine)), (std::vector<const char*>{"PlaybackStatus"}));
    // Here view is still the snapshot taken while playing. "Volume" is not among the names because
    // the default view has the same percentage as the fixture.
    EXPECT_EQ(changed_properties(view, MprisView{}),
              (std::vector<const char*>{"PlaybackStatus", "Metadata", "CanPlay", "CanPause", "CanSeek", "CanGoNext",
                                        "CanGoPrevious"}));
    EXPECT_TRUE(changed_properties(view, view).empty());
}

// The metadata names the song by the tags that the play report reads; without a title tag the title is the
// file's name. New tags of the same song are a change of the metadata.
TEST_F(Mpris, MetadataComesFromTheSongsTags) {
    const struct {
        const char* name;
        platform::MediaTags tags;
        std::string title, artist, album;
    } cases[] = {
        {"no tags", {}, "a", "", ""},
        {"all three", {cp1251("Песня"), cp1251("Ёлка"), "RUA011900001", cp1251("Альбом")}, cp1251("Песня"),
         cp1251("Ёлка"), cp1251("Альбом")},
        {"artist only", {"", cp1251("Ёлка"), "", ""}, "a", cp1251("Ёлка"), ""},
    };
    MprisView before = mpris_view(engine);
    for (const auto& c : cases) {
        // The same song stays open and only its tags change, so comparing the songs alone would
        // miss the difference.
        media.tags[resolved("a")] = c.tags;
        const MprisView view = mpris_view(engine);
        EXPECT_EQ(view.title, c.title) << c.name;
        EXPECT_EQ(view.artist, c.artist) << c.name;
        EXPECT_EQ(view.album, c.album) << c.name;
        // The first case repeats the title and artist of the view taken before the loop, so no
        // change is expected there.
        if (view.title != before.title || view.artist != before.artist) {
            EXPECT_EQ(changed_properties(before, view), (std::vector<const char*>{"Metadata"})) << c.name;
        }
        before = view;
    }
}

// One watch sees all the looks in turn, each judged against the one before, with times in days.
// From 500 to 2000 ms in 1.5 s is plain playing, and standing at 2000 for 8 s is no jump either.
// From 2000 to 60000 within 1 s is one, and so is going back to 0. Another song, or none, starts
// afresh.
TEST(JumpWatchTest, AJumpIsAMoveTheClockDoesNotExplain) {
    const double second = 1.0 / 86400;
    const struct {
        const char* song;
        std::int64_t position_ms;
        double time;
        bool jumped;
    } looks[] = {{"a", 0, 0, false},         {"a", 500, 0.5 * second, false},  {"a", 2000, 2 * second, false},
                 {"a", 2000, 10 * second, false}, {"a", 60000, 11 * second, true}, {"a", 0, 12 * second, true},
                 {"b", 90000, 13 * second, false}, {"", 0, 14 * second, false},    {"", 0, 15 * second, false}};
    JumpWatch watch;
    for (const auto& look : looks) {
        EXPECT_EQ(watch.jumped(look.song, look.position_ms, 45000 + look.time), look.jumped) << look.position_ms;
    }
}

// The ceiling of 60 binds only while locked: 0.9 becomes 0.6 then, but stays 0.9 unlocked. Other
// values are held between 0 and 1 and rounded to whole percents, so 0.504 gives 0.5. NaN needs its
// own case because it fails every comparison a clamp makes. The last case must end at 50, the
// starting volume, for the check that nothing is announced.
TEST_F(Mpris, VolumeIsWritableWithinTheCeilingWhileLockedAndIsAnnounced) {
    engine.sound.settings.volume = 50;
    engine.sound.settings.ceiling = 60;
    const MprisView before = mpris_view(engine);
    const struct {
        bool locked;
        double asked;
        double result;
    } cases[] = {{true, 0.9, 0.6},  {true, 0.3, 0.3}, {false, 0.9, 0.9}, {false, 7.0, 1.0}, {false, -1.0, 0.0},
                 {false, std::numeric_limits<double>::quiet_NaN(), 0.0}, {false, 0.504, 0.5}};
    for (const auto& c : cases) {
        korvint::lock_pin = c.locked ? "1234" : "";
        EXPECT_DOUBLE_EQ(set_mpris_volume(engine, c.asked), c.result) << c.locked << " " << c.asked;
        EXPECT_DOUBLE_EQ(media.volume, c.result);
    }
    const MprisView after = mpris_view(engine);
    EXPECT_EQ(after.volume_percent, 50);
    EXPECT_TRUE(changed_properties(before, after).empty()) << "back where it was: nothing to announce";
    set_mpris_volume(engine, 0.25);
    const auto changed = changed_properties(before, mpris_view(engine));
    // Copied into strings, the names are compared by their text and not by their addresses.
    EXPECT_EQ(std::vector<std::string>(changed.begin(), changed.end()), std::vector<std::string>{"Volume"});
}
