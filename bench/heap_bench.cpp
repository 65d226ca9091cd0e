// Whether the engine's memory stays flat over a day of song changes: the engine on the scripted player in a
// program folder of its own runs 10,000 song changes in list order over 100 songs of which every fifth
// cannot be opened, with the playback, housekeeping and timetable ticks as the program runs them, and
// prints the heap in use (mallinfo2) after the first 1,000 changes and at the end. Memory that stays
// referenced (a list that only grows) shows here where a leak checker sees nothing.
// Usage: heap_bench [CHANGES]   (default 10000)
#include <malloc.h>

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/housekeeping.h"
#include "engine/playback_tick.h"
#include "engine/timetable.h"
#include "korvint/text_store.h"
#include "tests/support/engine_fixture.h"

namespace {

constexpr int song_count = 100;
constexpr std::int64_t song_ms = 20000;

// The engine of the tests, outside a test.
class Rig : public testing_support::EngineTest {
public:
    Rig() {
        korvint::TextList records;
        korvint::TextList queue;
        for (int i = 0; i < song_count; ++i) {
            const std::string stored = "?:\\Music\\song" + std::to_string(i) + ".mp3";
            make_song_file(stored);
            if (i % 5 == 4) media.unplayable.insert("C" + stored.substr(1));
            media.lengths["C" + stored.substr(1)] = song_ms;
            records.push_back("+++" + stored);
        }
        set_current_list(records);
        engine.lists.settings.lines = {"RadioButton=2", "CheckBox3.Checked=1"};
        korvint::save_list(engine.lists.settings.lines, engine.lists.settings.path);
        engine.timers.playback = true;
    }

    // Plays the song to its end and runs the ticks until the next song is open; true when it was one
    // that opened.
    void change_song() {
        media.advance(song_ms);
        clock.advance_seconds(static_cast<double>(song_ms) / 1000);
        for (int tick = 0; tick < 3; ++tick) {
            engine::playback_tick(engine);
            while (engine.timers.timetable) engine::timetable_tick(engine);
        }
        engine::housekeeping_tick(engine);
        // What the scripted player and dialogs record for tests would grow without end here.
        media.calls.clear();
        dialogs.messages.clear();
        dialogs.error_lists.clear();
    }

    bool stopped() const { return engine.state.failure_stopped; }

private:
    void TestBody() override {}
};

std::size_t heap_in_use() { return mallinfo2().uordblks; }

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const int changes = argc > 1 ? std::atoi(argv[1]) : 10000;
    const int warm_up = changes / 10;
    Rig rig;
    std::size_t after_warm_up = 0;
    for (int change = 1; change <= changes; ++change) {
        rig.change_song();
        if (change == warm_up) after_warm_up = heap_in_use();
        if (rig.stopped()) {
            std::printf("heap_bench: playback stopped after %d changes (three songs in a row failed)\n", change);
            return 1;
        }
    }
    const std::size_t at_end = heap_in_use();
    const double growth_kb = (static_cast<double>(at_end) - static_cast<double>(after_warm_up)) / 1024;
    std::printf("heap_bench: heap in use %.1f MB after %d changes, %.1f MB after %d; growth %.0f KB (aim: within 1024 KB)\n",
                static_cast<double>(after_warm_up) / 1048576, warm_up, static_cast<double>(at_end) / 1048576, changes,
                growth_kb);
    return 0;
}
