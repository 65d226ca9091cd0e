/*
 * Checks that a running engine takes over the song list and the schedule it finds in the chain's
 * folder. The fixture puts four songs there, names three of them in the chain list, the current
 * list and the queue, and runs ticks until that state has settled. A test then changes something
 * on disk, runs ticks and compares the lists in memory with their files. The number of ticks
 * between a write and a check matters, because a changed list is first only noticed and is taken
 * at a later tick.
 */
#include "engine/chain_follow.h"

#include <filesystem>

#include "korvint/error_log.h"
#include "korvint/paths.h"
#include "korvint/text_store.h"
#include "songlists/song_record.h"
#include "tests/support/engine_fixture.h"

using namespace engine;
using testing_support::cp1251;
namespace fs = std::filesystem;

namespace {

class ChainFollow : public testing_support::EngineTest {
protected:
    ChainFollow() {
        play_songs({"x"});  // settings, timers and player as a running program has them
        for (const char* name : {"a", "b", "c", "d"}) {
            testing_support::write_bytes(chain_native() / (std::string(name) + ".mp3"), "song");
            media.lengths[in_shop(name)] = 180000;
        }
        write_chain({"+++?:\\Сеть\\a.mp3", "+++?:\\Сеть\\b.mp3", "+++?:\\Сеть\\c.mp3"});
        // The chain list has c switched on, the shop has it off. The first test expects "-" for c
        // after the change, so the shop's own flag must outlive an update from the chain.
        set_current_list({"+++" + in_shop("a"), "+++" + in_shop("b"), "-++" + in_shop("c")});
        // The song a stands here twice, so a test can see that an update drops b alone and keeps
        // repeats and order: a, b, c, a becomes a, c, a.
        set_queue({in_shop("a"), in_shop("b"), in_shop("c"), in_shop("a")});
        run_ticks(1.5);  // the chain's list as it stands is taken: it changes nothing
    }

    fs::path chain_native() const { return folder.native() / "Сеть"; }
    std::string chain_list() const { return folder.file("Сеть\\Список песен.txt"); }
    static std::string in_shop(const std::string& name) { return chain_folder() + "\\" + name + ".mp3"; }
    void write_chain(const std::vector<std::string>& utf8_lines) {
        korvint::TextList lines;
        for (const std::string& line : utf8_lines) lines.push_back(cp1251(line));
        korvint::save_list(lines, chain_list());
    }
    // The flags and path of each song of the current list, in memory and in its file alike.
    std::vector<std::string> current_songs() {
        std::vector<std::string> songs;
        for (const std::string& record : engine.lists.current.lines) {
            songs.push_back(songlists::song_flag(record, 1) + songlists::song_path(record));
        }
        std::vector<std::string> saved;
        for (const std::string& record : file_lines(engine.lists.current.path)) {
            saved.push_back(songlists::song_flag(record, 1) + songlists::song_path(record));
        }
        // Each call is a check of its own: a list changed in memory but not saved, or the other
        // way round, fails here whatever the caller compares.
        EXPECT_EQ(songs, saved);
        return songs;
    }
    size_t error_lines() const { return file_lines(korvint::error_log_path()).size(); }
};

}  // namespace

TEST_F(ChainFollow, AChangedChainListComesIntoTheCurrentListAndTheQueueWithoutAGap) {
    ASSERT_EQ(current_songs(), (std::vector<std::string>{"+" + in_shop("a"), "+" + in_shop("b"), "-" + in_shop("c")}));
    const size_t opened = media.calls.size();
    // Drops b, keeps a and c, and adds d by its bare name, which must come out with the full path
    // in the chain's folder.
    write_chain({"+++?:\\Сеть\\a.mp3", "+++?:\\Сеть\\c.mp3", "d.mp3"});
    run_ticks(0.5);  // seen, not yet taken: it may still be arriving
    EXPECT_EQ(current_songs().size(), 3u);
    EXPECT_EQ(current_songs()[1], "+" + in_shop("b"));
    run_ticks(0.5);
    EXPECT_EQ(current_songs(), (std::vector<std::string>{"+" + in_shop("a"), "-" + in_shop("c"), "+" + in_shop("d")}));
    EXPECT_EQ(engine.lists.queue.lines, (korvint::TextList{in_shop("a"), in_shop("c"), in_shop("a")}));
    EXPECT_EQ(file_lines(engine.lists.queue.path), engine.lists.queue.lines);
    EXPECT_EQ(media.FileName(), korvint::locate_file(in_shop("a")));
    EXPECT_EQ(media.Mode(), platform::MediaMode::playing);
    // Looks only at player calls made since the change; a call that begins with "Open" would mean
    // that the song was started again.
    for (size_t call = opened; call < media.calls.size(); ++call) {
        EXPECT_NE(media.calls[call].rfind("Open", 0), 0u) << "the playing song plays on: " << media.calls[call];
    }
}

TEST_F(ChainFollow, AListIsTakenOnlyOnceItStoodStillForATick) {
    for (int change = 0; change < 6; ++change) {
        // The second name grows by one letter each round, from d.mp3 to dddddd.mp3, so no two
        // versions are alike and the wait starts anew each time. The last version has two lines,
        // hence the size of 2 once it is left alone.
        write_chain({"+++?:\\Сеть\\d.mp3", std::string(static_cast<size_t>(change) + 1, 'd') + ".mp3"});
        run_ticks(0.5);
        EXPECT_EQ(current_songs().size(), 3u) << change;
    }
    run_ticks(0.5);
    EXPECT_EQ(current_songs().size(), 2u);
}

TEST_F(ChainFollow, ADamagedListLeavesTheCurrentListWithOneErrorLine) {
    const size_t before = error_lines();
    const std::vector<std::string> songs = current_songs();
    // The length is passed because the bytes contain zeros, at which a plain literal would end.
    testing_support::write_bytes(chain_native() / "Список песен.txt", std::string("\x01\x02\xff\xfe\r\n\0\0\0\r\n", 10));
    run_ticks(5);
    EXPECT_EQ(current_songs(), songs);
    EXPECT_EQ(error_lines(), before + 1);
    write_chain({});
    run_ticks(5);
    EXPECT_EQ(current_songs(), songs) << "an emptied list empties no shop";
    EXPECT_EQ(error_lines(), before + 1) << "the same failure again is not logged twice in a row";
}

TEST_F(ChainFollow, OnlyTheChainListIsReadAndOnlyWhenItsIdentityChanged) {
    const std::vector<std::string> songs = current_songs();
    testing_support::write_bytes(chain_native() / "Список песен.sync-conflict-20261215-120000-ABCDEFG.txt",
                                 cp1251("+++?:\\Сеть\\d.mp3\r\n"));
    korvint::TextList same_size;
    korvint::load_list(same_size, chain_list());
    same_size[1] = same_size[2];  // b gone, c twice: the same bytes' count
    // Had the engine read this content, b would be missing from the current list and the
    // comparison below would fail.
    testing_support::overwrite_unseen(fs::path(chain_native() / "Список песен.txt"), korvint::join_lines(same_size));
    run_ticks(5);
    EXPECT_EQ(current_songs(), songs);
}

TEST_F(ChainFollow, TheChainScheduleReplacesTheShopsUnlessTheShopKeepsItsOwn) {
    const std::string chain_hours = cp1251("<пн время=\"09.00-21.00\">");
    const std::string own_hours = cp1251("<пн время=\"10.00-18.00\">");
    // The order matters: the file that marks the shop's own schedule is created in the second
    // round and not removed, so the round without it has to come first.
    for (const bool own : {false, true}) {
        korvint::save_list({own_hours}, folder.file("График работы.txt"));
        if (own) korvint::save_list({""}, folder.file("Свой график работы.txt"));
        // The extra "1" makes the second round's file differ from the first, so the shop's hours
        // do not survive merely because the chain's file stayed the same.
        korvint::save_list({chain_hours, std::string(own ? "1" : "")}, folder.file("Сеть\\График работы.txt"));
        run_ticks(1);
        EXPECT_EQ(file_lines(folder.file("График работы.txt"))[0], own ? own_hours : chain_hours) << own;
    }
}
