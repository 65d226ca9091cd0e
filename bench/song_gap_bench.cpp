// Plays 20 generated one-second wav files through the real engine ticks (audio to "fakesink sync=true")
// and prints the median gap between the end of one song and the start of the next, the whole run's wall
// time against the summed length of the songs, and the load time that the program's own calibration
// ("Загрузка=") measures over the same files.
#include <QCoreApplication>
#include <QElapsedTimer>

#include <algorithm>
#include <functional>
#include <cstdio>
#include <string>
#include <vector>

#include "engine/tick_driver.h"
#include "korvint/text_store.h"
#include "platform/cp1251.h"
#include "tests/support/real_engine.h"

namespace {

constexpr int song_count = 20;
constexpr double song_seconds = 1.0;

// The real player, with the moment of every Play call noted.
class TimedPlayer : public platform::MediaPlayer {
public:
    explicit TimedPlayer(platform::MediaPlayer& real) : real_(real) { clock_.start(); }
    std::vector<double> starts_ms;
    std::vector<std::int64_t> lengths_ms;

    void Open() override {
        real_.SetFileName(FileName());
        started_ = false;
        real_.Open();
    }
    void Close() override { real_.Close(); }
    // Only the first Play of a song starts it; later ones (a ">Play" command) find it playing.
    void Play() override {
        if (!started_) {
            starts_ms.push_back(static_cast<double>(clock_.nsecsElapsed()) / 1e6);
            lengths_ms.push_back(real_.Length());
            started_ = true;
        }
        real_.Play();
    }
    void Pause() override { real_.Pause(); }
    void Stop() override { real_.Stop(); }
    void Next() override { real_.Next(); }
    void Previous() override { real_.Previous(); }
    void Step() override { real_.Step(); }
    void StartRecording() override { real_.StartRecording(); }
    void Eject() override { real_.Eject(); }
    std::int64_t Position() override { return real_.Position(); }
    void SetPosition(std::int64_t position) override { real_.SetPosition(position); }
    std::int64_t Length() override { return real_.Length(); }
    platform::MediaMode Mode() override { return real_.Mode(); }
    platform::MediaTags Tags() override { return real_.Tags(); }
    void Reset() override { real_.Reset(); }
    void SetEndHandler(std::function<void()> handler) override { real_.SetEndHandler(std::move(handler)); }

private:
    platform::MediaPlayer& real_;
    QElapsedTimer clock_;
    bool started_ = false;
};

std::vector<std::string> song_names() {
    std::vector<std::string> names;
    for (int i = 0; i < song_count; ++i) names.push_back("song" + std::to_string(i) + ".wav");
    return names;
}

void run_until(const std::function<bool()>& done, int limit_ms) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < limit_ms) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    platform::GstMediaPlayer gst_player;
    TimedPlayer timed_player(gst_player);
    TimedPlayer* timed = &timed_player;
    platform::MediaPlayer* real = &gst_player;
    testing_support::RealEngine rig(song_names(), song_seconds, timed);
    engine::Engine& engine = *rig.engine;

    engine::TickDriver driver(engine);
    QElapsedTimer wall;
    wall.start();
    driver.start_playback();
    run_until([&] { return timed->starts_ms.size() == song_count && real->Position() >= real->Length(); }, 60000);
    const double wall_ms = static_cast<double>(wall.nsecsElapsed()) / 1e6;

    std::vector<double> gaps;
    double summed_ms = 0;
    for (size_t k = 0; k < timed->starts_ms.size(); ++k) {
        summed_ms += static_cast<double>(timed->lengths_ms[k]);
        if (k + 1 < timed->starts_ms.size()) {
            gaps.push_back(timed->starts_ms[k + 1] - timed->starts_ms[k] - static_cast<double>(timed->lengths_ms[k]));
        }
    }
    std::sort(gaps.begin(), gaps.end());
    std::printf("%zu songs played; median gap between songs %.1f ms (aim: below 40 ms), largest %.1f ms\n",
                timed->starts_ms.size(), gaps.empty() ? 0.0 : gaps[gaps.size() / 2], gaps.empty() ? 0.0 : gaps.back());
    std::printf("wall time %.0f ms against the summed song length %.0f ms: ratio %.3f\n", wall_ms, summed_ms,
                wall_ms / summed_ms);

    // The program's own calibration over the same files: N = 19 intervals between 20 openings.
    engine.lists.queue.lines.clear();
    for (const std::string& name : song_names()) {
        engine.lists.queue.lines.push_back(testing_support::RealEngine::stored_path(name));
    }
    korvint::save_list(engine.lists.queue.lines, engine.lists.queue.path);
    engine.state.calibration_count = song_count - 1;
    engine.state.calibration_items.assign(song_count, {});
    engine.state.calibration_index = -1;
    korvint::write_player_state(engine.scratch_path(), ">Play");
    timed->SetFileName("");
    driver.start_playback();
    run_until([&] { return engine.state.calibration_count == 0; }, 60000);
    std::printf("the program's calibration measured %s ms\n",
                korvint::read_entry(engine.lists.settings.lines, platform::cp1251("Загрузка="), "?").c_str());
    return 0;
}
