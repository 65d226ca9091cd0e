/*
 * Checks how the queue of songs to play is filled from the current list in each play mode. A
 * typical test sets the list, the mode and a starting queue, calls prepare_queue and reads the
 * queue back from its saved file. The head of the queue is the playing song, so a known head stays
 * first, while the lines after it are kept, dropped or replaced according to the mode. Tests of
 * random order repeat over fixed seeds or check what holds for any draw.
 */
#include "engine/play_queue.h"

#include <set>

#include "korvint/error_log.h"
#include "korvint/random.h"
#include "korvint/text_store.h"
#include "tests/support/engine_fixture.h"

using namespace engine;

namespace {

class PlayQueue : public testing_support::EngineTest {
protected:
    void list_of(int count) {
        korvint::TextList records;
        for (int i = 0; i < count; ++i) records.push_back("+++?:\\s" + std::to_string(i) + ".mp3:>1|2");
        set_current_list(records);
    }
    static std::string song(int i) { return "?:\\s" + std::to_string(i) + ".mp3"; }
    korvint::TextList saved_queue() const { return file_lines(engine.lists.queue.path); }
};

}  // namespace

TEST_F(PlayQueue, RandomModeDrawsNSongsWithRepeats) {
    list_of(3);
    engine.options.mode = PlayMode::random;
    prepare_queue(engine);
    const korvint::TextList queue = saved_queue();
    ASSERT_EQ(queue.size(), 50u);
    const std::set<std::string> drawn(queue.begin(), queue.end());
    EXPECT_LE(drawn.size(), 3u);
    // The counts of the three known songs add up to the number of different songs only if nothing
    // else was drawn.
    EXPECT_EQ(drawn.count(song(0)) + drawn.count(song(1)) + drawn.count(song(2)), drawn.size());
}

TEST_F(PlayQueue, RandomModeNeverDrawsTheSongBeforeAgain) {
    const struct {
        int songs;
        korvint::TextList queue;
        korvint::TextList recent;
    } cases[] = {{2, {}, {}}, {3, {song(1)}, {}}, {2, {}, {song(1)}}, {5, {song(4), song(4)}, {}}};
    engine.options.mode = PlayMode::random;
    for (const auto& c : cases) {
        for (unsigned seed = 1; seed <= 20; ++seed) {
            korvint::seed_random(seed);
            list_of(c.songs);
            set_queue(c.queue);
            engine.lists.recent.lines = c.recent;
            prepare_queue(engine);
            korvint::TextList queue = saved_queue();
            // When the queue starts empty, the song before the first draw is the newest recent
            // one; it is put in front so that the loop compares that pair too.
            if (queue.size() > c.queue.size() && !c.recent.empty()) queue.insert(queue.begin(), c.recent.front());
            // Starts at the first drawn line, so a repeat in the given queue, such as the two s4,
            // is not held against the draw.
            for (size_t i = std::max<size_t>(c.queue.size(), 1); i < queue.size(); ++i) {
                ASSERT_NE(queue[i], queue[i - 1]) << c.songs << " songs, seed " << seed << ", line " << i;
            }
        }
    }
    list_of(1);
    set_queue({});
    prepare_queue(engine);
    EXPECT_EQ(saved_queue(), korvint::TextList(50, song(0))) << "one song is all there is to draw";
}

TEST_F(PlayQueue, ListOrderWrapsAroundAndLeavesLinesAfterN) {
    list_of(4);
    engine.options.mode = PlayMode::list_order;
    engine.options.song_count = 5;
    // Once the deleted song's line is gone, a and b are the fourth and fifth lines, inside the
    // count of 5, and are replaced; c is the sixth and stays.
    set_queue({song(3), "?:\\deleted.mp3", song(1), song(2), "a", "b", "c"});
    prepare_queue(engine);
    EXPECT_EQ(saved_queue(), (korvint::TextList{song(3), song(0), song(1), song(2), song(3), "c"}))
        << "the unknown second line is dropped; after three known songs nothing more is looked at";
}

TEST_F(PlayQueue, ListOrderStartsWithTheFirstRecordOnAnEmptyQueue) {
    list_of(3);
    engine.options.mode = PlayMode::list_order;
    engine.options.song_count = 4;
    prepare_queue(engine);
    EXPECT_EQ(saved_queue(), (korvint::TextList{song(0), song(1), song(2), song(0)}));
}

TEST_F(PlayQueue, ShuffleGivesEverySongOnceWithTheFirstRecordFirst) {
    list_of(5);
    engine.options.mode = PlayMode::shuffle;
    for (unsigned seed = 1; seed <= 20; ++seed) {
        korvint::seed_random(seed);
        set_queue({});
        prepare_queue(engine);
        const korvint::TextList queue = saved_queue();
        ASSERT_EQ(queue.size(), 5u);
        EXPECT_EQ(queue[0], song(0));
        EXPECT_EQ(std::set<std::string>(queue.begin(), queue.end()).size(), 5u) << "seed " << seed;
    }
}

TEST_F(PlayQueue, ShuffleKeepsTheHeadAndAddsNothingWhileThreeRemain) {
    list_of(5);
    engine.options.mode = PlayMode::shuffle;
    // The repeat leaves one different song, fewer than three, so the queue is filled up; the three
    // different songs set further down are enough and stay as they are.
    set_queue({song(3), song(3)});
    prepare_queue(engine);
    korvint::TextList queue = saved_queue();
    ASSERT_EQ(queue.size(), 5u) << "the repeated head song counts once";
    EXPECT_EQ(queue[0], song(3));
    EXPECT_EQ(std::set<std::string>(queue.begin(), queue.end()).size(), 5u);

    set_queue({song(1), song(2), song(3)});
    prepare_queue(engine);
    EXPECT_EQ(saved_queue(), (korvint::TextList{song(1), song(2), song(3)}));
}

TEST_F(PlayQueue, ShuffleOfOneSongGivesTwoLines) {
    list_of(1);
    engine.options.mode = PlayMode::shuffle;
    prepare_queue(engine);
    EXPECT_EQ(saved_queue(), (korvint::TextList{song(0), song(0)}));
}

TEST_F(PlayQueue, UnknownSecondLineIsDroppedAndNoModeOnlyChecks) {
    list_of(3);
    engine.options.mode = PlayMode::none;
    // In this mode the unknown second line goes, while the unknown last line is not looked at and
    // stays.
    set_queue({song(1), "?:\\deleted.mp3", song(2), song(0), "?:\\later-bad.mp3"});
    prepare_queue(engine);
    EXPECT_EQ(saved_queue(), (korvint::TextList{song(1), song(2), song(0), "?:\\later-bad.mp3"}));
}

TEST_F(PlayQueue, EmptyCurrentListLeavesTheQueueUnsaved) {
    set_current_list({});
    engine.options.mode = PlayMode::random;
    korvint::save_list({"?:\\a.mp3"}, engine.lists.queue.path);
    engine.lists.queue.lines = {"?:\\a.mp3"};
    prepare_queue(engine);
    EXPECT_EQ(saved_queue(), (korvint::TextList{"?:\\a.mp3"}));
}

TEST_F(PlayQueue, ModeChangeKeepsThePlayingAndTheNextSong) {
    list_of(4);
    engine.options.mode = PlayMode::list_order;
    engine.options.song_count = 4;
    // Only the head keeps its place: s3 follows s2 in the list, then the order wraps to s0 and s1,
    // and with a count of 4 the old fifth line is gone.
    set_queue({song(2), song(0), song(3), song(3), song(3)});
    rebuild_queue_for_new_mode(engine);
    EXPECT_EQ(saved_queue(), (korvint::TextList{song(2), song(3), song(0), song(1)}))
        << "list order continues from the playing song";
}

// Blank lines and other lines that are no song record are never queued, in any mode, and the first song
// of a list that begins with such lines is its first real song.
TEST_F(PlayQueue, LinesThatAreNoSongAreNeverQueued) {
    // A blank line, a record with an empty path, a line of spaces and a path of some 40000
    // characters stand around the two real songs, s0 and s1.
    const korvint::TextList list{"", "+++:>0|0", "+++?:\\s0.mp3", "   ", "+++?:\\s1.mp3", "?:\\" + std::string(40000, 'x')};
    for (const PlayMode mode : {PlayMode::random, PlayMode::list_order, PlayMode::shuffle}) {
        set_current_list(list);
        set_queue({""});
        engine.options.mode = mode;
        engine.options.song_count = 6;
        prepare_queue(engine);
        const korvint::TextList queue = saved_queue();
        ASSERT_FALSE(queue.empty()) << static_cast<int>(mode);
        EXPECT_EQ(queue[0], song(0)) << static_cast<int>(mode);
        for (const std::string& line : queue) EXPECT_TRUE(line == song(0) || line == song(1)) << static_cast<int>(mode);
    }
    // Shuffle is the last mode of the loop, so the file still holds its queue, while the error log
    // has gathered over all three modes.
    EXPECT_EQ(saved_queue(), (korvint::TextList{song(0), song(1)})) << "shuffle: every song once";
    EXPECT_EQ(file_lines(korvint::error_log_path()).size(), 1u) << "the over-long line is logged once";
}
