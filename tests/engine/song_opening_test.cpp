/*
 * Checks player, which opens the song at the head of the queue. It looks the song up in the
 * current list, refuses forbidden or missing files, sets the gain, opens the file, seeks to the
 * saved position and starts it if the schedule, the user's command and the player state permit. A
 * song that cannot be played leaves the queue, while an opened one stays at its head, so the tests
 * can call player again on the same queue. The failure counter goes up for bad songs, ignores
 * forbidden ones and returns to 0 on success. Calibration uses the same call to measure loading
 * time.
 */
#include "engine/song_opening.h"

#include "korvint/error_log.h"
#include "korvint/pin_lock.h"
#include "korvint/text_store.h"
#include "songlists/song_record.h"
#include "tests/support/engine_fixture.h"

using namespace engine;
using testing_support::cp1251;

namespace {

class SongOpening : public testing_support::EngineTest {
protected:
    korvint::TextList error_log() const { return file_lines(korvint::error_log_path()); }
    std::string drive_c() const { return "C:"; }
};

// One song and what player must leave behind in the queue, the list, the counter, the hint and the
// log.
struct FailureCase {
    const char* name;
    std::string record;     // the current list's only record; empty: the list is empty
    bool file_exists;
    bool unplayable;
    bool schedule_throws;   // a failure before the open step
    bool opened;
    bool head_kept;
    std::string presence;   // presence flag of the record afterwards
    int failures;           // the counter afterwards, from 1
    std::string hint;       // hint flag 2, UTF-8
    std::string logged;     // error log line before " (", UTF-8; empty: nothing logged
};

}  // namespace

TEST_F(SongOpening, FailureTable) {
    const std::string song = "?:\\Music\\a.mp3";
    const std::string resolved = "C:\\Music\\a.mp3";
    // The first flag of a record forbids the song and the second is its presence. A missing file
    // turns the second to "-" and a played one to "+", whatever it was before. The failure before
    // the open says nothing about the file, so the head stays queued and the "-" stays as it was.
    const FailureCase cases[] = {
        {"not in the list", "", false, false, false, false, false, "", 2, "Файл отсутствует в списке песен: a.mp3", ""},
        {"forbidden", "-++" + song + ":>1|2", true, false, false, false, false, "+", 1,
         "Файл запрещен для воспроизведения: a.mp3", ""},
        {"missing", "+++" + song + ":>1|2", false, false, false, false, false, "-", 2, "Файл не существует: a.mp3", ""},
        {"open fails", "+-+" + song + ":>1|2", true, true, false, false, false, "-", 2, "",
         "procedure Unit2.player: <3> Невозможно открыть файл: " + resolved},
        {"failure before the open", "+-+" + song + ":>1|2", true, false, true, false, true, "-", 2, "",
         "procedure Unit2.player: <2> Ошибка в player"},
        {"played", "+-+" + song + ":>1|2", true, false, false, true, true, "+", 0, "", ""},
    };
    for (const FailureCase& c : cases) {
        SCOPED_TRACE(c.name);
        // The cases share one folder, so songs and log of the case before must go. Otherwise a
        // missing song could exist and the log could hold more than one line.
        std::filesystem::remove_all(folder.native() / "drive_c/Music");
        std::filesystem::remove(folder.native() / "Ошибки программы.txt");
        if (c.file_exists) make_song_file(song);
        set_current_list(c.record.empty() ? korvint::TextList{} : korvint::TextList{c.record});
        set_queue({song, "?:\\Music\\next.mp3"});
        // The media player is given real paths, so the set holds the resolved name and not the
        // stored one with "?".
        media.unplayable = c.unplayable ? std::set<std::string>{resolved} : std::set<std::string>{};
        engine.hint2 = {};
        // Starting from 1 tells the three outcomes apart: 2 is counted, 1 is left alone, 0 is
        // reset.
        engine.state.failures = 1;
        engine.may_work_now = [&] {
            if (c.schedule_throws) throw std::runtime_error("schedule unreadable");
            return true;
        };
        EXPECT_EQ(player(engine), c.opened);
        EXPECT_EQ(file_lines(engine.lists.queue.path).front(), c.head_kept ? song : "?:\\Music\\next.mp3");
        // With an empty list there is no record 0 to look at.
        if (!c.record.empty()) {
            EXPECT_EQ(songlists::song_flag(file_lines(engine.lists.current.path)[0], 2), c.presence);
        }
        EXPECT_EQ(engine.state.failures, c.failures);
        EXPECT_EQ(engine.hint2.text, cp1251(c.hint));
        const korvint::TextList log = error_log();
        if (c.logged.empty()) {
            // The streamed part is evaluated just when the check fails, so front() is not called
            // on an empty log.
            EXPECT_TRUE(log.empty()) << log.front();
        } else {
            ASSERT_EQ(log.size(), 1u);
            EXPECT_EQ(log[0].substr(0, log[0].find(" (")), cp1251(c.logged));
        }
        if (!c.schedule_throws) {
            EXPECT_EQ(media.FileName(), c.opened ? resolved : "");
        }
    }
}

TEST_F(SongOpening, EmptyQueueOpensNothing) {
    set_current_list({"+++?:\\a.mp3"});
    set_queue({});
    media.SetFileName("C:\\old.mp3");
    EXPECT_FALSE(player(engine));
    // The old file name is cleared, so the player does not go on holding a song that the queue no
    // longer names.
    EXPECT_EQ(media.FileName(), "");
    EXPECT_EQ(engine.state.failures, 0);
}

TEST_F(SongOpening, ForbiddenSongsNeitherCountNorResetTheFailures) {
    set_current_list({"+++?:\\m1.mp3", "-++?:\\f.mp3", "+++?:\\m2.mp3", "+++?:\\m3.mp3"});
    set_queue({"?:\\m1.mp3", "?:\\f.mp3", "?:\\m2.mp3", "?:\\f.mp3", "?:\\m3.mp3"});
    // The m songs have no files and fail; the counter runs 1, 1, 2, 2, 3. Counting f would end at
    // 5, and a reset by f would end at 1.
    for (int i = 0; i < 5; ++i) EXPECT_FALSE(player(engine));
    EXPECT_EQ(engine.state.failures, 3);
    EXPECT_TRUE(engine.lists.queue.lines.empty());
}

TEST_F(SongOpening, SongOnAnotherDriveIsPlayedFromThereAndKeepsItsStoredPath) {
    const auto e = folder.make_native_folder("e");
    testing_support::write_bytes(e / "Music/e.mp3", "song");
    // The file exists under E alone, so the "?" has to be resolved by looking through the drives.
    folder.set_drives("C=" + (folder.native() / "drive_c").string() + ";E=" + e.string() + ";Z=/");
    set_current_list({"+-+?:\\Music\\e.mp3:>10|20"});
    set_queue({"?:\\Music\\e.mp3"});
    EXPECT_TRUE(player(engine));
    EXPECT_EQ(media.FileName(), "E:\\Music\\e.mp3");
    // Just the presence flag changes; the "?" and the numbers after the path survive the rewrite.
    EXPECT_EQ(file_lines(engine.lists.current.path), (korvint::TextList{"+++?:\\Music\\e.mp3:>10|20"}));
}

// The gain is set before the opening (whose preroll passes it already), for the song as the queue names
// it; without the loudness hook a song plays at no gain.
TEST_F(SongOpening, LoudnessGainIsSetBeforeTheOpening) {
    make_song_file("?:\\a.mp3");
    set_current_list({"+++?:\\a.mp3"});
    set_queue({"?:\\a.mp3", "?:\\a.mp3"});
    std::vector<std::string> asked;
    engine.hooks.song_gain = [&](const std::string& song) {
        asked.push_back(song);
        // No call has reached the media player yet when the gain is asked for, which proves the
        // order.
        EXPECT_TRUE(media.calls.empty());
        return -4.5;
    };
    EXPECT_TRUE(player(engine));
    EXPECT_EQ(asked, std::vector<std::string>{"?:\\a.mp3"});
    EXPECT_DOUBLE_EQ(media.song_gain, -4.5);
    EXPECT_EQ(media.Mode(), platform::MediaMode::playing);
    // The gain must go back to 0 here; keeping -4.5 would play this song at the last one's level.
    engine.hooks.song_gain = nullptr;
    EXPECT_TRUE(player(engine));
    EXPECT_DOUBLE_EQ(media.song_gain, 0);
}

TEST_F(SongOpening, SavedPositionIsResumedAndTheScheduleDecidesThePlay) {
    make_song_file("?:\\a.mp3");
    set_current_list({"?:\\a.mp3"});
    engine.lists.settings.lines = {"MediaPlayer1.Position=90000"};

    schedule_allows = false;
    set_queue({"?:\\a.mp3"});
    EXPECT_TRUE(player(engine));
    EXPECT_EQ(media.Position(), 90000);
    EXPECT_EQ(media.Mode(), platform::MediaMode::stopped) << "outside the schedule the song waits";
    EXPECT_FALSE(engine.state.in_schedule);

    // The queue still has a at its head, so the same song is opened again, this time by command.
    // The command is used up by it and does not carry over to the next song.
    engine.state.user_command = true;
    EXPECT_TRUE(player(engine));
    EXPECT_EQ(media.Mode(), platform::MediaMode::playing) << "a command of the user plays outside the schedule";
    EXPECT_FALSE(engine.state.user_command);
    // The clock counts in days, so five seconds are 5.0 / 86400.
    EXPECT_DOUBLE_EQ(engine.state.short_song_deadline, clock.now() + 5.0 / 86400);

    set_player_state("Pause");
    schedule_allows = true;
    // Clears the calls of the two openings above, so the list shows this one alone; a start would
    // appear as a third entry.
    media.calls.clear();
    EXPECT_TRUE(player(engine));
    EXPECT_EQ(media.calls, (std::vector<std::string>{"Open C:\\a.mp3", "Seek 90000"})) << "paused: opened, not started";
}

// Ten measurements need eleven songs, since a loading time is known when the next song begins.
// Starts lie 1300 ms apart and a song lasts 1000 ms, which leaves 300 ms of loading each time.
TEST_F(SongOpening, CalibrationEndsAtTheEleventhSongWithTheAverageLoadTime) {
    korvint::TextList records;
    korvint::TextList queue;
    for (int i = 0; i < 11; ++i) {
        const std::string song = "?:\\s" + std::to_string(i) + ".mp3";
        make_song_file(song);
        records.push_back(song);
        queue.push_back(song);
        media.lengths["C:\\s" + std::to_string(i) + ".mp3"] = 1000;
    }
    set_current_list(records);
    set_queue(queue);
    engine.lists.settings.lines = {cp1251("Загрузка=0")};
    korvint::save_list(engine.lists.settings.lines, engine.lists.settings.path);
    schedule_allows = false;  // a calibration plays whatever the schedule says
    engine.state.calibration_count = 10;
    engine.state.calibration_items.assign(11, {});
    engine.state.calibration_index = -1;
    // Any non-empty value will do; the check below is that the end of the calibration clears it.
    korvint::lock_pin = "20261215120000";
    for (int i = 0; i < 11; ++i) {
        EXPECT_EQ(engine.state.calibration_count, 10) << "still calibrating before song " << i + 1;
        EXPECT_TRUE(player(engine));
        EXPECT_EQ(media.Mode(), platform::MediaMode::playing);
        clock.advance_seconds(1.3);  // the song's second and 300 ms of loading
        // player leaves an opened song at the head, so the test removes it to bring up the next
        // one.
        korvint::delete_line(engine.lists.queue.lines, 0);
    }
    EXPECT_EQ(engine.state.calibration_count, 0);
    EXPECT_TRUE(korvint::lock_pin.empty());
    // A missing entry reads as -1, which is 301 away from 300 and fails. One millisecond either
    // way is allowed for rounding.
    const auto load_time = [](const korvint::TextList& settings) {
        return std::abs(std::stoi(korvint::read_entry(settings, cp1251("Загрузка="), "-1")) - 300) <= 1;
    };
    EXPECT_TRUE(load_time(file_lines(engine.lists.settings.path)));
    EXPECT_TRUE(load_time(file_lines(engine.lists.settings.path + "~")));
}
