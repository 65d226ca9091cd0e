// Whether the program's memory stays flat over a day of song changes: the engine in a program folder of its
// own runs song changes in list order over songs of which every fifth cannot be opened, with the playback,
// housekeeping and timetable ticks as the program runs them, and prints the heap in use (mallinfo2) after
// the first tenth of the changes and at the end. Memory that stays referenced (a list that only grows)
// shows here where a leak checker sees nothing.
//   - on the scripted player (default): 100 songs, 10,000 changes, the engine alone;
//   - "real": the real GStreamer players on 20 generated one-second wav and mp3 songs, every fifth a file of
//     random bytes, 2,000 changes; the audio is thrown away as fast as it comes, so a song ends as soon as
//     it plays. With a crossfade of SECONDS the output keeps to the clock instead, so that the songs cross
//     over (half a song each, 0.5 s a change).
// Usage: heap_bench [real] [CHANGES] [SECONDS]
#include <malloc.h>

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "engine/housekeeping.h"
#include "engine/playback_tick.h"
#include "engine/sound_settings.h"
#include "engine/timetable.h"
#include "korvint/text_store.h"
#include "tests/support/engine_fixture.h"
#include "tests/support/real_engine.h"
#include "tests/support/recording_dialogs.h"

namespace {

// The songs' names; every fifth is one that cannot be opened.
std::vector<std::string> song_names(int count) {
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i) names.push_back("song" + std::to_string(i) + (i % 2 ? ".wav" : ".mp3"));
    return names;
}

bool unplayable(int song) { return song % 5 == 4; }

// One playback tick with the timetable it starts built to its end; the tick after a song's end opens the
// next one.
void tick_once(engine::Engine& engine) {
    engine::playback_tick(engine);
    while (engine.timers.timetable) engine::timetable_tick(engine);
}

// Plays the songs in list order, with the music running.
void play_in_list_order(engine::Engine& engine) {
    engine.lists.settings.lines = {"RadioButton=2", "CheckBox3.Checked=1"};
    korvint::save_list(engine.lists.settings.lines, engine.lists.settings.path);
    engine.timers.playback = true;
    engine::housekeeping_tick(engine);
}

// What the recording dialogs keep for tests would grow without end here.
void forget_dialogs(testing_support::RecordingDialogs& dialogs) {
    dialogs.messages.clear();
    dialogs.error_lists.clear();
}

class Rig {
public:
    virtual ~Rig() = default;
    virtual void change_song() = 0;
    virtual bool stopped() const = 0;
};

// The engine of the tests, outside a test, on the scripted player.
class ScriptedRig : public Rig, public testing_support::EngineTest {
public:
    ScriptedRig() {
        korvint::TextList records;
        for (const std::string& name : song_names(song_count)) {
            const std::string stored = testing_support::RealEngine::stored_path(name);
            make_song_file(stored);
            const std::string resolved = "C" + stored.substr(1);
            if (unplayable(static_cast<int>(records.size()))) media.unplayable.insert(resolved);
            media.lengths[resolved] = song_ms;
            records.push_back("+++" + stored);
        }
        set_current_list(records);
        play_in_list_order(engine);
    }

    void change_song() override {
        media.advance(song_ms);
        clock.advance_seconds(static_cast<double>(song_ms) / 1000);
        for (int tick = 0; tick < 3; ++tick) tick_once(engine);
        engine::housekeeping_tick(engine);
        media.calls.clear();
        forget_dialogs(dialogs);
    }

    bool stopped() const override { return engine.state.failure_stopped; }

private:
    static constexpr int song_count = 100;
    static constexpr std::int64_t song_ms = 20000;

    void TestBody() override {}
};

// The engine on the real GStreamer players.
class GstRig : public Rig {
public:
    explicit GstRig(int crossfade) : real_(song_names(song_count), 1.0), crossfade_(crossfade) {
        // The real players' rig plays in real time; the playback player reads the output at its first Open.
        setenv("MELODRONIK_AUDIO_SINK", crossfade > 0 ? "fakesink sync=true" : "fakesink sync=false", 1);
        engine::SoundSettings sound;
        sound.crossfade = crossfade;
        engine::save_sound_settings(sound, engine::sound_settings_path());
        std::mt19937 random_bytes(17);
        const std::vector<std::string> names = song_names(song_count);
        for (int song = 0; song < song_count; ++song) {
            if (!unplayable(song)) continue;
            std::string noise(20000, '\0');
            for (char& byte : noise) byte = static_cast<char>(random_bytes());
            testing_support::write_bytes(real_.folder.native() / "drive_c/Music" / names[static_cast<size_t>(song)], noise);
        }
        play_in_list_order(*real_.engine);
    }

    // Ticks until another song is open, or none after a song that could not be opened; the calls that
    // GStreamer's threads hand to this thread (a song's end, the error report) run in between.
    void change_song() override {
        const std::string before = real_.gst_player.FileName();
        while (real_.gst_player.FileName() == before && !stopped()) {
            tick_once(*real_.engine);
            QCoreApplication::processEvents();
            // Songs that keep to the clock are looked at as often as the program's ticks look.
            if (crossfade_ > 0) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        engine::housekeeping_tick(*real_.engine);
        forget_dialogs(dialogs_);
    }

    bool stopped() const override { return real_.engine->state.failure_stopped; }

private:
    static constexpr int song_count = 20;

    testing_support::RecordingDialogs dialogs_;
    testing_support::RealEngine real_;
    int crossfade_;
};

std::size_t heap_in_use() { return mallinfo2().uordblks; }

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    const bool real = argc > 1 && std::strcmp(argv[1], "real") == 0;
    const int changes = argc > 1 + real ? std::atoi(argv[1 + real]) : real ? 2000 : 10000;
    const int crossfade = real && argc > 3 ? std::atoi(argv[3]) : 0;
    const int warm_up = changes / 10;
    std::unique_ptr<Rig> rig = real ? std::unique_ptr<Rig>(std::make_unique<GstRig>(crossfade)) : std::make_unique<ScriptedRig>();
    std::size_t after_warm_up = 0;
    for (int change = 1; change <= changes; ++change) {
        rig->change_song();
        if (change == warm_up) after_warm_up = heap_in_use();
        if (rig->stopped()) {
            std::printf("heap_bench: playback stopped after %d changes (three songs in a row failed)\n", change);
            return 1;
        }
    }
    const std::size_t at_end = heap_in_use();
    const double growth_kb = (static_cast<double>(at_end) - static_cast<double>(after_warm_up)) / 1024;
    std::printf("heap_bench%s%s: heap in use %.1f MB after %d changes, %.1f MB after %d; growth %.0f KB (aim: within 1024 KB)\n",
                real ? " real" : "", crossfade > 0 ? (" crossfade " + std::to_string(crossfade) + " s").c_str() : "", static_cast<double>(after_warm_up) / 1048576, warm_up,
                static_cast<double>(at_end) / 1048576, changes, growth_kb);
    return 0;
}
