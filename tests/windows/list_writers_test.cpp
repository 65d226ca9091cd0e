// Every writer of a song list, applied to a list that holds lines which are no song record (a hand edit,
// a broken stick or another program leaves them): each writer changes the songs it works on and leaves
// those lines byte for byte as they were, however often it runs.
#include <QListView>
#include <QPushButton>

#include <algorithm>
#include <functional>
#include <vector>

#include "engine/song_list_commands.h"
#include "engine/song_opening.h"
#include "engine/timetable.h"
#include "korvint/text_store.h"
#include "platform/work_area.h"
#include "songlists/list_sync.h"
#include "songlists/missing_files.h"
#include "songlists/rating.h"
#include "songlists/song_record.h"
#include "tests/support/engine_fixture.h"
#include "windows/song_list_window.h"

namespace {

// Lines that are no song: no drive letter before ":\", a line that begins with ":\", a backslash in the
// drive letter's place, flags alone, a blank line, and a line longer than any record.
const korvint::TextList junk = {"not a song list",
                                "+++garbage %$# :> 12|34",
                                ":\\Music\\x.mp3:>1|2",
                                "++:x\\:\\y.mp3:>1|2",
                                "+-1",
                                "",
                                "+-+?:\\long" + std::string(40000, 'a') + ".mp3:>1|2"};

class ListWriters : public testing_support::EngineTest {
protected:
    ListWriters() {
        platform::set_work_area_provider([] { return platform::WorkArea{0, 0, 1000, 700}; });
        make_song_file("?:\\Music\\here.mp3");
        engine.started = true;
        set_player_state("Play");
    }
    ~ListWriters() override { platform::set_work_area_provider(nullptr); }

    // The list and a queue that holds every line of it as the queue would hold a song: its path.
    void set_list(const korvint::TextList& lines) {
        set_current_list(lines);
        korvint::TextList queue;
        for (const std::string& line : lines) {
            if (!line.empty()) queue.push_back(songlists::song_path(line));
        }
        set_queue(queue);
    }
    const std::string& list_path() const { return engine.lists.current.path; }

    // Clicks the button on each song the song-list window finds, last first.
    void click_on_every_found_song(const char* button) {
        windows::SongListWindow window{engine};
        window.show();
        auto* view = window.findChild<QListView*>("ListBox2");
        for (int row = view->model()->rowCount() - 1; row >= 0; --row) {
            view->setCurrentIndex(view->model()->index(row, 0));
            window.findChild<QPushButton*>(button)->click();
        }
    }
};

struct Writer {
    const char* name;
    std::function<void()> write;
};

// The numbers of the junk lines that the file holds as they were, in the order of its lines.
std::vector<size_t> junk_in(const korvint::TextList& lines) {
    std::vector<size_t> kept;
    for (const std::string& line : lines) {
        const auto found = std::find(junk.begin(), junk.end(), line);
        if (found != junk.end()) kept.push_back(static_cast<size_t>(found - junk.begin()));
    }
    return kept;
}

}  // namespace

// The list build is not among them: it replaces the whole list by the songs of a folder.
TEST_F(ListWriters, LinesThatAreNoSongRecordStayByteForByte) {
    const Writer writers[] = {
        {"timetable durations",
         [this] {
             engine::restart_timetable(engine);
             for (int tick = 0; tick < 1000 && engine.timers.timetable; ++tick) engine::timetable_tick(engine);
         }},
        {"song opening presence",
         [this] {
             for (size_t line = engine.lists.queue.lines.size(); line > 0; --line) {
                 if (engine::player(engine)) korvint::delete_line(engine.lists.queue.lines, 0);
             }
         }},
        {"adding a song", [this] { engine::add_new_song(engine, "C:\\Music\\here.mp3"); }},
        {"rating",
         [this] {
             korvint::TextList list = file_lines(list_path());
             for (const std::string& line : file_lines(list_path())) songlists::rate_song(list, list_path(), line, '5');
         }},
        {"forbidding and allowing in the song-list window",
         [this] {
             click_on_every_found_song("Button11");
             click_on_every_found_song("Button11");
         }},
        {"deleting in the song-list window", [this] { click_on_every_found_song("Button9"); }},
        {"synchronization",
         [this] {
             const std::string source_path = folder.file("Старый список песен.txt");
             korvint::save_list(file_lines(list_path()), source_path);
             songlists::synchronize_lists(list_path(), source_path, {{1, 2, 3}, true, true}, nullptr);
         }},
        {"missing files deleted",
         [this] {
             korvint::TextList list = file_lines(list_path());
             songlists::MissingFiles missing(list, list_path());
             missing.refresh();
             missing.select(0);
             dialogs.answers = {2};
             missing.remove();
         }},
        {"missing files pointed elsewhere",
         [this] {
             korvint::TextList list = file_lines(list_path());
             songlists::MissingFiles missing(list, list_path());
             missing.refresh();
             for (size_t item = 0; item < missing.names().size(); ++item) {
                 missing.select(static_cast<int>(item));
                 dialogs.chosen_files = {"C:\\Music\\here.mp3"};
                 missing.change();
             }
         }},
    };
    const korvint::TextList songs_among_junk = {junk[0], "+++?:\\Music\\here.mp3:>4|0", junk[1], junk[2],
                                                "+-+?:\\Music\\gone.mp3:>1|2", junk[3], junk[4], junk[5], junk[6]};
    for (const Writer& writer : writers) {
        for (const korvint::TextList& list : {songs_among_junk, junk}) {
            SCOPED_TRACE(std::string(writer.name) + (list.size() == junk.size() ? ", junk only" : ", among songs"));
            set_list(list);
            for (int run = 0; run < 3; ++run) writer.write();
            EXPECT_EQ(junk_in(file_lines(list_path())), (std::vector<size_t>{0, 1, 2, 3, 4, 5, 6}));
        }
    }
}
