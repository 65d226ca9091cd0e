/*
 * Plays short songs on a simulated player and checks when the next song is handed to it,
 * withdrawn, and taken over as the playing one. The tests move time with run_ticks, then compare
 * the player's log of calls with the saved queue, the recent list and the monthly report. Those
 * three must follow the song that sounds: they move on at the change of songs, not at the
 * preparation. The fixtures build on one another, the crossfade ones adding an overlap to the same
 * three songs.
 */
#include "engine/next_song.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/housekeeping.h"
#include "korvint/csv_file.h"
#include "korvint/text_store.h"
#include "tests/support/engine_fixture.h"

using namespace engine;
using testing_support::cp1251;

namespace {

// Songs a, b, c of ten seconds play in list order on a player that follows a song with the prepared one;
// seven seconds into a, b is prepared.
class NextSong : public testing_support::EngineTest {
protected:
    NextSong() {
        media.gapless = true;
        play_songs({"a", "b", "c"}, 10000);
    }
    // Counts the changes the player made by itself to a song prepared beforehand; a song opened
    // the ordinary way is logged as "Open" and is seen by opened() instead.
    int started(const std::string& name) const {
        return static_cast<int>(std::count(media.calls.begin(), media.calls.end(), "Next started " + resolved(name)));
    }
    bool opened(const std::string& name) const {
        return std::count(media.calls.begin(), media.calls.end(), "Open " + resolved(name)) > 0;
    }
    // Read from the saved file and not from memory, so a change that was never saved fails the
    // tests; last_recent() does the same.
    std::string queue_head() const { return korvint::get_line(file_lines(engine.lists.queue.path), 0); }
    std::string last_recent() const { return korvint::get_line(file_lines(engine.lists.recent.path), 0); }
    // Record 0 is the heading, so the first song reported is record 1; of its fields the tests use
    // 3 for the seconds, 4 for the file name and 9 for how the song ended.
    std::vector<korvint::CsvRecord> report() const {
        return korvint::read_csv_file(folder.file("Отчет о воспроизведении 2026.12.csv"));
    }
};

TEST_F(NextSong, TheQueueRecentSongsAndReportMoveOnWhenThePreparedSongStartsNotWhenItIsPrepared) {
    engine.hooks.song_gain = [](const std::string& song) { return song == stored("b") ? -6.0 : 0.0; };
    run_ticks(7);
    ASSERT_EQ(media.prepared, resolved("b"));
    EXPECT_EQ(media.song_gain, 0);
    EXPECT_EQ(queue_head(), stored("a"));
    EXPECT_EQ(last_recent(), "");
    EXPECT_TRUE(report().empty());

    run_ticks(3.1);
    EXPECT_EQ(started("b"), 1);
    EXPECT_FALSE(opened("b"));
    EXPECT_EQ(queue_head(), stored("b"));
    EXPECT_EQ(last_recent(), stored("a"));
    ASSERT_EQ(report().size(), 2u);
    EXPECT_EQ(report()[1][4], "a.mp3");
    EXPECT_EQ(report()[1][3], "10");
    EXPECT_EQ(report()[1][9], cp1251("до конца"));
    EXPECT_EQ(engine.mini.song_name, "b.mp3");
    EXPECT_EQ(engine.state.current_index, 1);
    EXPECT_EQ(media.song_gain, -6) << "the prepared song's own gain from its start";
}

struct Interruption {
    const char* name;
    std::function<void(NextSong&)> act;
};

// The interruptions are declared before this class and so take the base fixture; the cast down in
// their lambdas holds because the test passes its own object, which is of this class.
class NextSongWithdrawn : public NextSong, public testing::WithParamInterface<Interruption> {
public:
    void command(int button) { give_player_command(engine, button); }
    void close_work_hours() { schedule_allows = false; }
};

TEST_P(NextSongWithdrawn, NothingPreparedPlaysAfterACommandOrTheEndOfWorkHours) {
    run_ticks(7);
    ASSERT_EQ(media.prepared, resolved("b"));
    GetParam().act(*this);
    run_ticks(0.1);
    EXPECT_EQ(media.prepared, "");
    // 7 + 0.1 + 4 seconds is past the tenth, where a would have given way to b had b stayed
    // prepared.
    run_ticks(4);
    EXPECT_EQ(started("b"), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Interruptions, NextSongWithdrawn,
    testing::Values(Interruption{"Next", [](NextSong& test) { static_cast<NextSongWithdrawn&>(test).command(command_next); }},
                    Interruption{"Stop", [](NextSong& test) { static_cast<NextSongWithdrawn&>(test).command(command_stop); }},
                    Interruption{"Pause", [](NextSong& test) { static_cast<NextSongWithdrawn&>(test).command(command_pause); }},
                    Interruption{"Previous", [](NextSong& test) { static_cast<NextSongWithdrawn&>(test).command(command_previous); }},
                    Interruption{"WorkHoursEnd", [](NextSong& test) { static_cast<NextSongWithdrawn&>(test).close_work_hours(); }}),
    [](const testing::TestParamInfo<Interruption>& info) { return std::string(info.param.name); });

TEST_F(NextSong, AChangedQueuePreparesItsNewNextSong) {
    run_ticks(7);
    // b is already prepared by now, so the player must be given c in its place before a ends.
    set_queue({stored("a"), stored("c"), stored("b")});
    run_ticks(3.1);
    EXPECT_EQ(started("b"), 0);
    EXPECT_EQ(started("c"), 1);
    EXPECT_EQ(queue_head(), stored("c"));
}

struct FailedCheck {
    const char* name;
    const char* b_flags;  // b's record in the list: its flags before the path; none, not in the list
    bool file_there;
};

class NextSongChecks : public NextSong, public testing::WithParamInterface<FailedCheck> {};

TEST_P(NextSongChecks, ASongFailingTheOpeningsChecksIsNeverPrepared) {
    // One second in is before the preparation, which comes five seconds before the end, so the
    // changed list and folder are what the checks of b see.
    run_ticks(1);
    korvint::TextList list{"+++" + stored("a"), "+++" + stored("c")};
    if (*GetParam().b_flags) list.push_back(GetParam().b_flags + stored("b"));
    set_current_list(list);
    if (!GetParam().file_there) std::filesystem::remove(folder.native() / "drive_c" / "b.mp3");
    run_ticks(9.5);
    EXPECT_EQ(std::count(media.preparations.begin(), media.preparations.end(), resolved("b")), 0);
    EXPECT_EQ(started("b"), 0);
    EXPECT_FALSE(opened("b"));
    EXPECT_EQ(queue_head(), stored("c"));
}

INSTANTIATE_TEST_SUITE_P(
    Checks, NextSongChecks,
    testing::Values(FailedCheck{"Forbidden", "-++", true}, FailedCheck{"NotInTheList", "", true},
                    FailedCheck{"FileMissing", "+++", false}),
    [](const testing::TestParamInfo<FailedCheck>& info) { return std::string(info.param.name); });

}  // namespace

namespace {

TEST_F(NextSong, ACommandBetweenThePlayersSongChangeAndTheNextTickActsOnTheSongThatSounds) {
    run_ticks(9.9);
    media.advance(200);  // b sounds, and no playback tick has seen it yet
    ASSERT_EQ(started("b"), 1);
    give_player_command(engine, command_next);
    run_ticks(1);
    EXPECT_FALSE(opened("b")) << "b is not opened again from its start";
    EXPECT_TRUE(opened("c"));
    EXPECT_EQ(last_recent(), stored("b"));
    EXPECT_EQ(report()[1][4], "a.mp3");
    EXPECT_EQ(report()[1][9], cp1251("до конца"));
}

TEST_F(NextSong, ASongThatGivesWayIsReportedToTheMomentOfTheChange) {
    media.lengths[resolved("a")] = 10540;  // the last tick before its end sees it at 10500 ms
    run_ticks(10.7);
    ASSERT_EQ(started("b"), 1);
    ASSERT_EQ(report().size(), 2u);
    EXPECT_EQ(report()[1][3], "11") << "10.54 s, the 40 ms after the last tick too";
}

// Songs a, b, c of ten seconds, with a crossfade of two seconds: b begins at a's eight seconds.
class Crossfade : public NextSong {
protected:
    // The base constructor has already started a, so the overlap has to take effect on a song that
    // is playing.
    Crossfade() { engine.sound.settings.crossfade = 2; }
};

TEST_F(Crossfade, TheQueueRecentSongsAndReportMoveOnWhenTheNextSongBeginsOverTheEnd) {
    // Preparation falls at 10 - 2 - 5 = 3 seconds; the later steps stop at 7.9 and 8.1 seconds, on
    // either side of the start of b.
    run_ticks(3.1);
    EXPECT_EQ(media.prepared, resolved("b")) << "prepared the usual five seconds before the crossfade";
    EXPECT_EQ(media.prepared_overlap, 2000);
    run_ticks(4.8);
    EXPECT_EQ(started("b"), 0);
    EXPECT_EQ(queue_head(), stored("a"));
    run_ticks(0.2);
    EXPECT_EQ(started("b"), 1);
    EXPECT_GT(media.tail_ms, 0) << "a sounds on under b";
    EXPECT_EQ(queue_head(), stored("b"));
    EXPECT_EQ(last_recent(), stored("a"));
    ASSERT_EQ(report().size(), 2u);
    EXPECT_EQ(report()[1][4], "a.mp3");
    // a is reported as ended where the overlap begins, at 8 seconds, although its tail still
    // sounds.
    EXPECT_EQ(report()[1][3], "8");
    EXPECT_EQ(report()[1][9], cp1251("до конца"));
    EXPECT_EQ(engine.mini.song_name, "b.mp3");
}

struct OverlapCommand {
    const char* name;
    int button;
    const char* open_after;  // the song the player has open after the command
    platform::MediaMode mode;
};

class CrossfadeCommands : public Crossfade, public testing::WithParamInterface<OverlapCommand> {};

TEST_P(CrossfadeCommands, ACommandDuringTheOverlapActsOnTheNewSongAndTakesTheOldOneDown) {
    // Half a second into the overlap, which runs from 8 to 10 seconds, both songs sound.
    run_ticks(8.5);
    ASSERT_EQ(started("b"), 1);
    give_player_command(engine, GetParam().button);
    run_ticks(0.5);
    EXPECT_EQ(media.tail_ms, 0);
    const auto faded = std::find(media.calls.begin(), media.calls.end(), "Tail fades over 1000");
    EXPECT_NE(faded, media.calls.end()) << "the usual fade of a command";
    EXPECT_EQ(media.FileName(), resolved(GetParam().open_after));
    EXPECT_EQ(media.Mode(), GetParam().mode);
    // Next ends b, which then becomes the newest recent song; Stop and Pause leave b current, so a
    // stays the newest.
    EXPECT_EQ(last_recent(), stored(GetParam().button == command_next ? "b" : "a"));
}

INSTANTIATE_TEST_SUITE_P(
    Commands, CrossfadeCommands,
    testing::Values(OverlapCommand{"Next", command_next, "c", platform::MediaMode::playing},
                    OverlapCommand{"Stop", command_stop, "b", platform::MediaMode::stopped},
                    OverlapCommand{"Pause", command_pause, "b", platform::MediaMode::paused}),
    [](const testing::TestParamInfo<OverlapCommand>& info) { return std::string(info.param.name); });

TEST_F(Crossfade, ASongFailingAChecksDoesNotCrossOverAndTheSongEndsAsWithout) {
    std::filesystem::remove(folder.native() / "drive_c" / "b.mp3");
    // 9.5 seconds is past the point where b would have begun; the 0.6 that follows takes a past
    // its end, and c is then opened the ordinary way.
    run_ticks(9.5);
    EXPECT_EQ(std::count(media.preparations.begin(), media.preparations.end(), resolved("b")), 0);
    EXPECT_EQ(media.FileName(), resolved("a")) << "a plays to its end alone";
    run_ticks(0.6);
    EXPECT_EQ(started("b"), 0);
    EXPECT_TRUE(opened("c"));
}

}  // namespace
