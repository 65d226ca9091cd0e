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
    int started(const std::string& name) const {
        return static_cast<int>(std::count(media.calls.begin(), media.calls.end(), "Next started " + resolved(name)));
    }
    bool opened(const std::string& name) const {
        return std::count(media.calls.begin(), media.calls.end(), "Open " + resolved(name)) > 0;
    }
    std::string queue_head() const { return korvint::get_line(file_lines(engine.lists.queue.path), 0); }
    std::string last_recent() const { return korvint::get_line(file_lines(engine.lists.recent.path), 0); }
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
