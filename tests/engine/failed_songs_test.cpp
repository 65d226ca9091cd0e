/*
 * Checks what the playback tick does after three songs in a row fail to open: it looks for another
 * song that opens, first in the queue and then in the list, and stops playback only when it finds
 * none. The tests mark songs as unplayable in the fake player or remove their files, run single
 * ticks, and read the outcome from the player's calls, the queue file, the dialogs and the error
 * log. The search is bounded by a number of tries, by time and by a memory of recent failures, and
 * each bound is tested from both sides.
 */
#include "engine/failed_songs.h"

#include <algorithm>
#include <filesystem>

#include "engine/playback_tick.h"
#include "korvint/error_log.h"
#include "tests/support/engine_fixture.h"

using namespace engine;
using testing_support::cp1251;

namespace {

// Songs in a row that fail to open: the stop is for a player that can open none at all.
class FailuresInARow : public testing_support::EngineTest {
protected:
    // The songs in the current list and in the queue in that order; the bad ones cannot be opened.
    void songs(const std::vector<std::string>& names, const std::vector<std::string>& bad) {
        play_songs(names);
        for (const std::string& name : bad) media.unplayable.insert(resolved(name));
    }
    void queue(const std::vector<std::string>& names) {
        korvint::TextList paths;
        for (const std::string& name : names) paths.push_back(stored(name));
        set_queue(paths);
    }
    // Runs playback ticks alone and does not move the clock, so a test that depends on time has to
    // advance it itself.
    void ticks(int count) {
        for (int tick = 0; tick < count; ++tick) playback_tick(engine);
    }
    long opens(const std::string& name) const {
        return std::count(media.calls.begin(), media.calls.end(), "Open " + resolved(name));
    }
    bool playing(const std::string& name) {
        return media.FileName() == resolved(name) && media.Mode() == platform::MediaMode::playing;
    }
    korvint::TextList error_log() const { return file_lines(korvint::error_log_path()); }
};

std::vector<std::string> numbered(const std::string& prefix, int count) {
    std::vector<std::string> names;
    for (int i = 1; i <= count; ++i) names.push_back(prefix + std::to_string(i));
    return names;
}

std::vector<std::string> joined(std::vector<std::string> names, const std::vector<std::string>& more) {
    names.insert(names.end(), more.begin(), more.end());
    return names;
}

}  // namespace

TEST_F(FailuresInARow, ThreeBadSongsGiveWayToAnotherSongThatOpens) {
    struct Case {
        const char* name;
        std::vector<std::string> list;
        std::vector<std::string> queue;
        korvint::TextList queue_after;
    };
    // In the second case y fails when tried and x1 has only just failed, so the queue offers
    // nothing and g comes from the list, leaving a queue of g alone.
    const std::vector<Case> cases = {
        {"the queue's next song that opens", {"x1", "x2", "x3", "y", "g", "h"}, {"x1", "x2", "x3", "y", "g", "h"},
         {stored("g"), stored("h")}},
        {"a song of the list when none of the queue opens", {"x1", "x2", "x3", "y", "g"}, {"x1", "x2", "x3", "y", "x1"},
         {stored("g")}},
    };
    for (const Case& c : cases) {
        songs(c.list, {"x1", "x3", "y"});
        // x2 fails in another way than x1 and x3: its file is gone, while theirs exist but are
        // refused by the player. Both kinds must count towards the three.
        std::filesystem::remove(folder.native() / "drive_c" / "x2.mp3");
        queue(c.queue);
        media.calls.clear();
        engine.reset();
        ticks(5);
        EXPECT_TRUE(playing("g")) << c.name << ": " << media.FileName();
        EXPECT_EQ(engine.state.failures, 0) << c.name;
        EXPECT_FALSE(engine.state.failure_stopped) << c.name;
        EXPECT_TRUE(engine.timers.playback) << c.name;
        EXPECT_TRUE(dialogs.messages.empty()) << c.name;
        EXPECT_EQ(opens("x1"), 1) << c.name << ": a song that just failed is not tried again";
        EXPECT_EQ(file_lines(engine.lists.queue.path), c.queue_after) << c.name;
        // Both cases expect g, so a g still playing from the first could satisfy the second
        // without any search.
        media.SetFileName("");
    }
}

TEST_F(FailuresInARow, NoSongThatOpensStopsAsBeforeWithOneLogLine) {
    songs({"m1", "m2", "m3", "m4"}, {});
    std::filesystem::remove_all(folder.native() / "drive_c");
    engine.lists.recent.lines = {stored("c"), stored("b"), stored("a")};
    ticks(4);
    EXPECT_TRUE(engine.state.failure_stopped);
    EXPECT_FALSE(engine.timers.playback);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    EXPECT_EQ(dialogs.messages[0].text.rfind(cp1251("К сожалению, программа \"Мелодроник\" не смогла открыть 3 песни подряд."), 0), 0u);
    // The stop puts the three recent songs back in front in reverse order, c, b, a becoming a, b,
    // c. The failed m1 to m3 are gone and the untaken m4 follows.
    EXPECT_EQ(file_lines(engine.lists.queue.path), (korvint::TextList{stored("a"), stored("b"), stored("c"), stored("m4")}));
    korvint::TextList log = error_log();
    ASSERT_EQ(log.size(), 1u);
    // The count of 1 is m4, the one song of queue and list that had not failed already. Only the
    // start of the line is compared, up to the bracket whose content varies.
    EXPECT_EQ(log[0].rfind(cp1251("procedure TForm2.Timer1Timer: <10> Не открылись 3 песни подряд и ни одна из других "
                                  "песен очереди и списка (проверено: 1); воспроизведение приостановлено ("),
                           0),
              0u)
        << log[0];

    run_ticks(61);
    log = error_log();
    ASSERT_EQ(log.size(), 2u) << "the first retry round a minute after the stop";
    EXPECT_NE(log[1].find(cp1251("<9> После остановки не открылась ни одна песня очереди")), std::string::npos) << log[1];
    EXPECT_EQ(dialogs.messages.size(), 1u);
}

// Each try is a song opened: a list of bad songs on a slow drive must not hold the tick for long.
TEST_F(FailuresInARow, TriesAtMostTwentySongsInAtMostTwoSeconds) {
    struct Case {
        int bad_before_good;
        double seconds_an_open;
        bool good_plays;
    };
    // With opens that take no time the number decides: after 19 bad songs g is the 20th try, after
    // 20 it would be the 21st. At 0.3 s each the time decides: 6 bad songs take 1.8 s and g may
    // still be tried, 7 take 2.1 s and it may not.
    for (const Case c : {Case{19, 0, true}, Case{20, 0, false}, Case{6, 0.3, true}, Case{7, 0.3, false}}) {
        const std::vector<std::string> bad = joined({"x1", "x2", "x3"}, numbered("u", c.bad_before_good));
        songs(joined(bad, {"g"}), bad);
        queue(joined(bad, {"g"}));
        media.calls.clear();
        engine.reset();
        ticks(3);
        // Set only after the three failures, so that the time spent opening counts for the search
        // in the fourth tick alone.
        media.while_opening = [&] { clock.advance_seconds(c.seconds_an_open); };
        ticks(1);
        media.while_opening = nullptr;
        const std::string name = std::to_string(c.bad_before_good) + " bad, " + std::to_string(c.seconds_an_open) + " s";
        EXPECT_EQ(playing("g"), c.good_plays) << name;
        EXPECT_EQ(engine.state.failure_stopped, !c.good_plays) << name;
        for (const std::string& song : numbered("u", c.bad_before_good)) EXPECT_EQ(opens(song), 1) << name << " " << song;
        EXPECT_EQ(opens("g"), c.good_plays ? 2 : 0) << name << ": tried once, then opened to play";
        media.SetFileName("");
    }
}

TEST_F(FailuresInARow, SongThatFailedWithinTheHourIsNotTried) {
    // Both rounds differ only in how long a plays after b failed: at 59 minutes b is passed over
    // and c plays, at 61 b is tried again and plays.
    for (const auto& [minutes, plays] : {std::pair{59, "c"}, std::pair{61, "b"}}) {
        songs({"b", "a", "x1", "x2", "x3", "c"}, {"b", "x1", "x2", "x3"});
        queue({"b", "a", "x1", "x2", "x3", "b", "c"});
        media.lengths[resolved("a")] = minutes * 60000;
        engine.reset();
        ticks(2);
        ASSERT_TRUE(playing("a"));
        // From here b would open if tried, so only the remembered failure can keep it back.
        media.unplayable.erase(resolved("b"));
        media.advance(minutes * 60000);
        // The player's position and the clock are separate: the first ends the song a, the second
        // ages the failure of b. The following ticks fail on x1 to x3 and so start the search.
        clock.advance_seconds(minutes * 60);
        ticks(5);
        EXPECT_TRUE(playing(plays)) << minutes << " minutes after b failed: " << media.FileName();
        EXPECT_FALSE(engine.state.failure_stopped) << minutes;
        media.SetFileName("");
    }
}
