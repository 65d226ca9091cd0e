/*
 * Checks the user's commands on song lists: playing or queueing a chosen song, switching the list,
 * adding a song, and listening to a CD. The commands edit the engine's lists in memory and,
 * outside CD mode, the queue file, and some leave a ">Next" in the player state for playback to
 * act on. The tests therefore read results back from the files as well as from the engine. CD mode
 * swaps the paths of the current list and the queue for files of its own, and leaving it must
 * restore the normal paths and delete those files.
 */
#include "engine/song_list_commands.h"

#include <algorithm>
#include <filesystem>

#include "engine/housekeeping.h"
#include "korvint/paths.h"
#include "korvint/scratch_file.h"
#include "korvint/text_store.h"
#include "tests/support/engine_fixture.h"

using testing_support::cp1251;

namespace {

class SongListCommands : public testing_support::EngineTest {
protected:
    // Settings are saved and loaded back so that memory and file agree before a command runs. The
    // position of 5000 and the state "Play" are there to be seen changing, or staying, in the
    // tests.
    SongListCommands() {
        for (const char* song : {"a", "b", "c"}) make_song_file(std::string("?:\\") + song + ".mp3");
        set_current_list({"+++?:\\a.mp3", "+++?:\\b.mp3", "+++?:\\c.mp3"});
        korvint::save_list({cp1251("Файл списка песен=Список песен.txt"), "MediaPlayer1.Position=5000", "CheckBox3.Checked=1"},
                           engine.lists.settings.path);
        korvint::load_list(engine.lists.settings.lines, engine.lists.settings.path);
        engine.started = true;
        set_player_state("Play");
    }

    std::string state() const { return korvint::read_player_state(engine.scratch_path()); }
    korvint::TextList settings_file() const { return file_lines(engine.lists.settings.path); }
    // Gives the path alone; a test that wants the list to exist saves it there first.
    std::string other_list() { return folder.file("Мой Список песен.txt"); }
};

}  // namespace

TEST_F(SongListCommands, PlayingAtOnceAndQueueingEditTheQueueAndRecentFiles) {
    // The head of the queue belongs to the song being played, so c ends up second in each case.
    // Playing at once first moves the newest recent song to the head: x, c, a, b, with y left as
    // recent. With no recent song an empty line takes that place, giving "", c, a. Queueing keeps
    // a at the head, and an empty queue gets an empty line there too.
    const struct {
        bool at_once;
        korvint::TextList queue, recent;
        korvint::TextList queue_after, recent_after;
        const char* state;
    } cases[] = {
        {true, {"?:\\a.mp3", "?:\\b.mp3"}, {"?:\\x.mp3", "?:\\y.mp3"},
         {"?:\\x.mp3", "?:\\c.mp3", "?:\\a.mp3", "?:\\b.mp3"}, {"?:\\y.mp3"}, ">Next"},
        {true, {"?:\\a.mp3"}, {}, {"", "?:\\c.mp3", "?:\\a.mp3"}, {}, ">Next"},
        {false, {"?:\\a.mp3", "?:\\b.mp3"}, {"?:\\x.mp3"}, {"?:\\a.mp3", "?:\\c.mp3", "?:\\b.mp3"}, {"?:\\x.mp3"}, "Play"},
        {false, {}, {}, {"", "?:\\c.mp3"}, {}, "Play"},
    };
    for (const auto& c : cases) {
        set_queue(c.queue);
        engine.lists.recent.lines = c.recent;
        // Saved as well as set, because the check below reads the file and queueing leaves the
        // recent songs as they were.
        korvint::save_list(c.recent, engine.lists.recent.path);
        set_player_state("Play");
        if (c.at_once) {
            engine::play_song_now(engine, "?:\\c.mp3");
            EXPECT_EQ(engine.state.direction_word, cp1251("выбранной"));
        } else {
            engine::queue_song_next(engine, "?:\\c.mp3");
        }
        EXPECT_EQ(file_lines(engine.lists.queue.path), c.queue_after) << c.at_once;
        EXPECT_EQ(file_lines(engine.lists.recent.path), c.recent_after) << c.at_once;
        EXPECT_EQ(state(), c.state);
        EXPECT_TRUE(engine.timers.timetable) << "the timetable is built again";
    }
}

TEST_F(SongListCommands, InCdModeTheQueueChangesStayInMemory) {
    set_queue({"?:\\a.mp3"});
    engine.state.cd_mode = true;
    engine::queue_song_next(engine, "?:\\c.mp3");
    EXPECT_EQ(engine.lists.queue.lines, (korvint::TextList{"?:\\a.mp3", "?:\\c.mp3"}));
    // The file still holds the one song from set_queue, while memory has two.
    EXPECT_EQ(file_lines(engine.lists.queue.path), korvint::TextList{"?:\\a.mp3"});
}

TEST_F(SongListCommands, ChoosingTheCurrentListAgainChangesNothing) {
    set_queue({"?:\\a.mp3", "?:\\b.mp3"});
    engine::set_current_list(engine, cp1251("Список песен.txt"));
    EXPECT_EQ(file_lines(engine.lists.queue.path).size(), 2u);
    // A reset to 0 here would lose the place in the song that is playing.
    EXPECT_EQ(settings_file()[1], "MediaPlayer1.Position=5000");
    EXPECT_EQ(state(), "Play");
}

TEST_F(SongListCommands, AnotherListBecomesCurrentWithAnEmptyQueueAndANext) {
    korvint::save_list({"+++?:\\b.mp3"}, other_list());
    set_queue({"?:\\a.mp3", "?:\\b.mp3"});
    engine::set_current_list(engine, cp1251("Мой Список песен.txt"));
    const korvint::TextList settings = settings_file();
    EXPECT_NE(std::find(settings.begin(), settings.end(), cp1251("Файл списка песен=Мой Список песен.txt")), settings.end());
    // Without the reset the first song of the new list would be resumed five seconds in, at the
    // old song's position.
    EXPECT_NE(std::find(settings.begin(), settings.end(), "MediaPlayer1.Position=0"), settings.end());
    EXPECT_EQ(engine.lists.current.path, other_list());
    EXPECT_EQ(engine.lists.current.lines, korvint::TextList{"+++?:\\b.mp3"}) << "the housekeeping tick loaded it";
    EXPECT_EQ(engine.hint1.text, cp1251("Выбор списка песен: Мой Список песен.txt"));
    EXPECT_EQ(state(), ">Next");
}

TEST_F(SongListCommands, AListFromAnotherFolderFallsBackToTheProgramFolder) {
    const std::filesystem::path elsewhere = folder.make_native_folder("elsewhere");
    // One record here against three in the normal list, so the size check below tells which of the
    // two was loaded.
    testing_support::write_bytes(elsewhere / "Песни.txt", "+++?:\\b.mp3\r\n");
    engine::set_current_list(engine, folder.file("elsewhere/Песни.txt"));
    EXPECT_EQ(engine.lists.current.path, folder.file("Список песен.txt"))
        << "the setting holds the bare name, which the program folder does not have";
    EXPECT_EQ(engine.lists.current.lines.size(), 3u);
}

TEST_F(SongListCommands, ANewSongIsAddedOnceInAnyLetterCase) {
    make_song_file("?:\\New\\d.mp3");
    engine::add_new_song(engine, "C:\\New\\d.mp3");
    // The drive letter is stored as "?", so the record does not depend on the drive the song was
    // added from.
    EXPECT_EQ(file_lines(engine.lists.current.path).back(), "?:\\New\\d.mp3:>4");
    EXPECT_TRUE(dialogs.messages.empty());
    engine::add_new_song(engine, "C:\\NEW\\D.MP3");
    EXPECT_EQ(file_lines(engine.lists.current.path).size(), 4u);
    ASSERT_EQ(dialogs.messages.size(), 1u);
    // The message shows the path in the spelling of the stored song, d.mp3, not in the capitals
    // just passed in.
    EXPECT_EQ(dialogs.messages[0].text,
              cp1251("Невозможно добавить файл:\r" + (folder.native() / "drive_c/New/d.mp3").string() +
                     ".\rПоскольку этот файл имеется в списке."));
}

TEST_F(SongListCommands, CdListeningPlaysTheDiscAndItsEndTheInterruptedSong) {
    set_queue({"?:\\a.mp3", "?:\\b.mp3"});
    const std::string cd_list = folder.file("Список песен (CD-диск).txt");
    const std::string cd_queue = folder.file("Список песен, ожидающих к воспроизведению (CD-диск).txt");
    // Copied before the start, which changes queue.path in place; the copy is needed to find the
    // normal queue file during CD mode and to check the return to it.
    const std::string normal_queue = engine.lists.queue.path;
    engine::start_cd_listening(engine, {"?:\\Track01.wav:>10", "?:\\Track02.wav:>10"});
    EXPECT_TRUE(engine.state.cd_mode);
    // Two copies at the head mean that moving on by one song still lands on the interrupted one:
    // a, a, b becomes a, b.
    EXPECT_EQ(file_lines(normal_queue), (korvint::TextList{"?:\\a.mp3", "?:\\a.mp3", "?:\\b.mp3"}))
        << "the playing song twice at the head";
    EXPECT_EQ(engine.lists.current.path, cd_list);
    EXPECT_EQ(engine.lists.queue.path, cd_queue);
    EXPECT_EQ(file_lines(cd_list).size(), 2u);
    const korvint::TextList settings = settings_file();
    EXPECT_NE(std::find(settings.begin(), settings.end(), cp1251("Файл списка песен=Список песен.txt")), settings.end())
        << "the setting keeps naming the normal list";
    EXPECT_EQ(engine.hint1.text, cp1251("Выбор списка песен: Список песен (CD-диск).txt"));
    EXPECT_EQ(state(), ">Next");

    // The engine is back on the normal paths and both CD files are gone, so no disc songs remain
    // for a later start.
    engine::end_cd_listening(engine);
    EXPECT_FALSE(engine.state.cd_mode);
    EXPECT_EQ(engine.lists.current.path, folder.file("Список песен.txt"));
    EXPECT_EQ(engine.lists.queue.path, normal_queue);
    EXPECT_FALSE(korvint::file_present(cd_list));
    EXPECT_FALSE(korvint::file_present(cd_queue));
}

TEST_F(SongListCommands, OpeningAListEndsCdModeAndDeletesTheCdFiles) {
    const std::string cd_list = folder.file("Список песен (CD-диск).txt");
    const std::string cd_queue = folder.file("Список песен, ожидающих к воспроизведению (CD-диск).txt");
    korvint::save_list({"+++?:\\a.mp3"}, cd_list);
    korvint::save_list({"?:\\a.mp3"}, cd_queue);
    korvint::save_list({"+++?:\\b.mp3"}, other_list());
    // CD mode is put together by hand, the flag and both paths, so this test does not depend on
    // start_cd_listening.
    engine.state.cd_mode = true;
    engine.lists.current.path = cd_list;
    engine.lists.queue.path = cd_queue;
    EXPECT_TRUE(engine::open_current_list(engine, cp1251("Мой Список песен.txt")));
    EXPECT_FALSE(engine.state.cd_mode);
    EXPECT_FALSE(korvint::file_present(cd_list));
    EXPECT_FALSE(korvint::file_present(cd_queue));
    EXPECT_EQ(engine.lists.queue.path, folder.file("Список песен, ожидающих к воспроизведению.txt"));
    EXPECT_EQ(engine.lists.current.path, other_list());
    // False the second time, because the list is already the current one.
    EXPECT_FALSE(engine::open_current_list(engine, cp1251("Мой Список песен.txt")));
}
