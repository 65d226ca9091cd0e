/*
 * Checks the timetable, the forecast of when each queued song will start. A test sets up a song
 * list and a queue, restarts the timetable and ticks it until its timer goes off, then reads the
 * finished rows. Durations come from the list, from the player for the song it holds, or from a
 * measuring player whose results are saved back into the list file. Clock, work hours and
 * crossfade all move the times, so each expected row can be worked out by adding song lengths to
 * the starting time.
 */
#include "engine/timetable.h"

#include "korvint/error_log.h"
#include "korvint/text_store.h"
#include "korvint/work_schedule.h"
#include "songlists/song_record.h"
#include "tests/support/engine_fixture.h"

using namespace engine;
using testing_support::cp1251;

namespace {

class TimetableTest : public testing_support::EngineTest {
protected:
    // A list of songs s0..s(count-1) with files, each 200 s long as the measuring player reads it.
    void songs(int count, const std::string& flags = "+++", std::int64_t duration = 0) {
        korvint::TextList records;
        for (int i = 0; i < count; ++i) {
            make_song_file(path(i));
            records.push_back(flags + path(i) + ":>1|" + std::to_string(duration));
        }
        set_current_list(records);
    }
    static std::string path(int i) { return "?:\\s" + std::to_string(i) + ".mp3"; }
    void queue_of(int lines, int songs_in_list) {
        korvint::TextList queue;
        // Starts again from the first song when the queue is longer than the list.
        for (int i = 0; i < lines; ++i) queue.push_back(path(i % songs_in_list));
        set_queue(queue);
    }
    void build() {
        restart_timetable(engine);
        // The timetable switches its timer off when it is finished. The bound on ticks keeps a
        // test from hanging if that does not happen.
        for (int tick = 0; tick < 10000 && engine.timers.timetable; ++tick) timetable_tick(engine);
    }
    const korvint::TextList& rows() const { return engine.timetable.lines; }
};

}  // namespace

TEST_F(TimetableTest, LongQueueGetsNRowsAndAContinuationList) {
    songs(200);
    queue_of(200, 200);
    build();
    // Heading, 50 timed songs, end row, blank row, second heading, and the remaining 150 songs
    // without times.
    ASSERT_EQ(rows().size(), 1u + 50 + 1 + 1 + 1 + 150);
    EXPECT_EQ(rows()[0], cp1251("Расписание запуска песен:"));
    EXPECT_EQ(rows()[1], "12:00:00 - s0.mp3");
    EXPECT_EQ(rows()[2], "12:03:20 - s1.mp3");
    // 50 songs of 200 s make 10,000 s, or 2:46:40 after the start at noon.
    EXPECT_EQ(rows()[51], cp1251("*** 14:46:40 - конец ***"));
    EXPECT_EQ(rows()[52], "");
    EXPECT_EQ(rows()[53], cp1251("Список случайных мелодий (продолжение без времени):"));
    EXPECT_EQ(rows()[54], "s50.mp3");
    EXPECT_EQ(rows().back(), "s199.mp3");
}

TEST_F(TimetableTest, ShortQueueEndsAfterItsSongs) {
    songs(20);
    queue_of(20, 20);
    build();
    ASSERT_EQ(rows().size(), 1u + 20 + 1);
    // 20 songs of 200 s make 4000 s, or 1:06:40.
    EXPECT_EQ(rows().back(), cp1251("*** 13:06:40 - конец ***"));
}

TEST_F(TimetableTest, ForbiddenSongDoesNotMoveTheForecast) {
    songs(2);
    korvint::TextList records = engine.lists.current.lines;
    // A minus as the first flag forbids the song. It gets a row without a time, and the next song
    // takes its place at 12:00:00.
    records[0] = "-++" + path(0);
    set_current_list(records);
    queue_of(2, 2);
    engine.options.load_time = 500;
    build();
    EXPECT_EQ(rows()[1], cp1251("<запрещен> - s0.mp3"));
    EXPECT_EQ(rows()[2], "12:00:00 - s1.mp3");
    EXPECT_EQ(rows()[3], cp1251("*** 12:03:20 - конец ***")) << "200 s and the load time of 0.5 s, rounded down";
    // The forbidden song is not measured either, so its stored duration stays 0.
    EXPECT_EQ(songlists::song_duration(file_lines(engine.lists.current.path)[0]), 0);
}

// With a crossfade each song begins that long before the end of the one before it; a song shorter than
// two crossfades gives half of itself.
TEST_F(TimetableTest, CrossfadeBringsEachSongForward) {
    songs(3, "+++", 200000);
    korvint::TextList records = engine.lists.current.lines;
    records[1] = "+++" + path(1) + ":>1|6000";
    set_current_list(records);
    queue_of(3, 3);
    // The overlap is taken from the song that ends. s0 gives 10 s of its 200, so s1 starts at 190
    // s. s1 lasts 6 s and gives 3, so s2 starts at 193 s. The end row takes off the last song's 10
    // s too: 193 + 200 - 10 = 383 s, or 12:06:23.
    engine.sound.settings.crossfade = 10;
    build();
    EXPECT_EQ(rows()[1], "12:00:00 - s0.mp3");
    EXPECT_EQ(rows()[2], "12:03:10 - s1.mp3");
    EXPECT_EQ(rows()[3], "12:03:13 - s2.mp3");
    EXPECT_EQ(rows()[4], cp1251("*** 12:06:23 - конец ***"));
}

TEST_F(TimetableTest, ForecastPastMidnightNamesTheDay) {
    clock.set(platform::make_date_time(2026, 12, 15, 23, 55));
    songs(3);
    queue_of(3, 3);
    build();
    EXPECT_EQ(rows()[2], "23:58:20 - s1.mp3");
    // The day the timetable starts on counts as the first, so a time after midnight belongs to day
    // 2.
    EXPECT_EQ(rows()[3], cp1251("На 2 день: 00:01:40 - s2.mp3"));
    EXPECT_EQ(rows()[4], cp1251("*** На 2 день: 00:05:00 - конец ***"));
}

TEST_F(TimetableTest, DurationIsMeasuredOnceAndStored) {
    songs(3);
    queue_of(3, 3);
    // A song that cannot be opened keeps duration 0, so it is the one tried again in the second
    // build.
    measuring.unplayable = {"C:\\s2.mp3"};
    build();
    EXPECT_EQ(measuring.opened["C:\\s0.mp3"], 1);
    const korvint::TextList saved = file_lines(engine.lists.current.path);
    EXPECT_EQ(songlists::song_duration(saved[0]), 200000);
    EXPECT_EQ(songlists::song_duration(saved[2]), 0);
    EXPECT_EQ(file_lines(korvint::error_log_path()).size(), 1u) << "the failed file is logged without a report";
    EXPECT_TRUE(dialogs.messages.empty());
    build();
    EXPECT_EQ(measuring.opened["C:\\s0.mp3"], 1) << "the stored duration is used";
    EXPECT_EQ(measuring.opened["C:\\s2.mp3"], 2) << "a song without duration is tried again";
}

TEST_F(TimetableTest, PlayingSongCountsWithThePlayersLength) {
    songs(2, "+++", 99000);
    queue_of(2, 2);
    media.SetFileName("C:\\s0.mp3");
    // The player says 60 s where the list says 99 s, and the player wins: s1 starts at 12:01:00.
    // Nothing is measured, as s1 has its stored duration.
    media.lengths["C:\\s0.mp3"] = 60000;
    media.Open();
    build();
    EXPECT_EQ(rows()[2], "12:01:00 - s1.mp3");
    EXPECT_TRUE(measuring.opened.empty());
}

// Songs that would start outside work hours are forecast from the next start of them, as the player
// holds them until then; the song that plays (by a command of the user) keeps the moment it began.
TEST_F(TimetableTest, ForecastWaitsForWorkHours) {
    // Tuesday's hours end at 12:05, in the middle of the second song of the first case. That song
    // started in time and keeps its row, while the third would start at 12:06:40 and moves to
    // Wednesday at 10:00.
    const korvint::TextList hours{cp1251("<вт время=\"09.00-12.05\">"), cp1251("<ср время=\"10.00-18.00\">")};
    engine.may_work_now = [&] { return korvint::may_work_at(hours, platform::now()); };
    engine.next_work_start = [&](platform::DateTime from) { return korvint::next_work_start(hours, from); };
    songs(3);
    queue_of(3, 3);
    media.lengths["C:\\s0.mp3"] = 200000;
    const struct {
        const char* name;
        int hour;
        bool playing;
        std::int64_t position;
        korvint::TextList rows;
    } cases[] = {
        {"inside the hours", 12, false, 0,
         {"12:00:00 - s0.mp3", "12:03:20 - s1.mp3", cp1251("На 2 день: 10:00:00 - s2.mp3"),
          cp1251("*** На 2 день: 10:03:20 - конец ***")}},
        {"before them, the head song held", 7, false, 0,
         {"09:00:00 - s0.mp3", "09:03:20 - s1.mp3", "09:06:40 - s2.mp3", cp1251("*** 09:10:00 - конец ***")}},
        {"before them, the head song held at a minute", 7, false, 60000,
         {"08:59:00 - s0.mp3", "09:02:20 - s1.mp3", "09:05:40 - s2.mp3", cp1251("*** 09:09:00 - конец ***")}},
        {"before them, the head song played by hand", 7, true, 0,
         {"07:00:00 - s0.mp3", "09:00:00 - s1.mp3", "09:03:20 - s2.mp3", cp1251("*** 09:06:40 - конец ***")}},
    };
    for (const auto& c : cases) {
        clock.set(platform::make_date_time(2026, 12, 15, c.hour));
        media.SetFileName("C:\\s0.mp3");
        media.Open();
        media.SetPosition(c.position);
        if (c.playing) media.Play();
        build();
        // The heading is left out of the comparison.
        EXPECT_EQ(korvint::TextList(rows().begin() + 1, rows().end()), c.rows) << c.name;
    }
}

TEST_F(TimetableTest, RecomputeAllWalksTheWholeQueue) {
    // The stored duration of 1000 ms is wrong on purpose: the check for 200000 at the end shows
    // that a full recompute measures again instead of trusting the list.
    songs(80, "+++", 1000);
    queue_of(80, 80);
    engine.state.recompute_all = true;
    restart_timetable(engine);
    int ticks = 0;
    // Ticks are counted here instead of calling build, because the number of them is part of what
    // is checked.
    while (engine.timers.timetable && ticks < 1000) {
        timetable_tick(engine);
        ++ticks;
    }
    EXPECT_EQ(ticks, 80) << "one song a tick";
    EXPECT_FALSE(engine.state.recompute_all);
    EXPECT_EQ(rows().size(), 1u + 80 + 1) << "every song gets a row and no continuation list follows";
    EXPECT_EQ(measuring.opened.size(), 80u);
    EXPECT_EQ(songlists::song_duration(file_lines(engine.lists.current.path)[79]), 200000);
}

TEST_F(TimetableTest, CancelAsksAndStopsOnYes) {
    songs(10);
    queue_of(10, 10);
    restart_timetable(engine);
    timetable_tick(engine);
    // Answer 2 lets the timetable go on, and answer 1 below stops it.
    dialogs.answers = {2};
    cancel_timetable(engine);
    EXPECT_TRUE(engine.timers.timetable);
    EXPECT_EQ(dialogs.messages.back().caption, cp1251("Мелодроник: список мелодий"));
    EXPECT_EQ(dialogs.messages.back().style, korvint::MessageStyle::question);
    dialogs.answers = {1};
    cancel_timetable(engine);
    EXPECT_FALSE(engine.timers.timetable);
    EXPECT_EQ(rows().back(), cp1251("*** Прервано пользователем ***"));
    const size_t asked = dialogs.messages.size();
    cancel_timetable(engine);
    EXPECT_EQ(dialogs.messages.size(), asked) << "nothing is asked while no timetable is built";
}

// A blank line or a line with flags and no path is no song: no row, and the list keeps it as it was.
TEST_F(TimetableTest, LinesThatAreNoSongAreNeitherShownNorRewritten) {
    songs(2);
    korvint::TextList list = engine.lists.current.lines;
    list.insert(list.begin(), {"", "+++:>0|0"});
    set_current_list(list);
    set_queue({"", path(0), "+++", path(1)});
    // The second build works on the list as the first one saved it, so a line damaged by the first
    // save would show as well.
    build();
    build();
    EXPECT_EQ(rows().size(), 4u) << "heading, two songs, end row";
    const korvint::TextList saved = file_lines(engine.lists.current.path);
    EXPECT_EQ(saved[0], "");
    EXPECT_EQ(saved[1], "+++:>0|0");
}

// The song-list window saves the list file while the timetable measures songs and keeps durations in
// memory between its saves: the timetable's saves must not bring the old list back.
TEST_F(TimetableTest, AListSavedByTheWindowMeanwhileIsKeptByTheTimetablesSaves) {
    songs(30);
    queue_of(30, 30);
    restart_timetable(engine);
    // Five ticks leave the work unfinished, with most songs still to measure when the file changes
    // underneath.
    for (int tick = 0; tick < 5; ++tick) timetable_tick(engine);
    korvint::TextList edited;
    korvint::load_list(edited, engine.lists.current.path);
    // Three edits that a save from the old list would undo: a changed flag, a reset duration and
    // an added song. The new song is not in the queue, so its line must come back untouched.
    edited[20] = "-++" + path(20) + ":>1|0";
    make_song_file("?:\\new.mp3");
    edited.push_back("?:\\new.mp3:>4");
    korvint::save_list(edited, engine.lists.current.path);
    for (int tick = 0; tick < 10000 && engine.timers.timetable; ++tick) timetable_tick(engine);
    const korvint::TextList saved = file_lines(engine.lists.current.path);
    ASSERT_EQ(saved.size(), 31u);
    EXPECT_EQ(saved[30], "?:\\new.mp3:>4");
    EXPECT_EQ(songlists::song_flag(saved[20], 1), "-");
    EXPECT_EQ(songlists::song_duration(saved[25]), 200000) << "songs after the change are still measured and stored";
}
