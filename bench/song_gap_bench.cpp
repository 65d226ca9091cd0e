// Plays generated two-second songs through the real engine ticks, the audio going to a fakesink that
// reports every buffer as it renders it, and prints the gap a listener hears between the last sound of one
// song and the first sound of the next (median and p90): for wav, for mp3 with the header that states its
// length and for mp3 without it, each with the next song prepared before the playing one ends and, for the
// ratio, with every song opened after the one before ended (as a player that cannot prepare does); the
// whole run's wall time against the sound rendered; and the load time that the program's own calibration
// ("Загрузка=") measures over the wav files.
#include <QCoreApplication>
#include <QElapsedTimer>

#include <gst/gst.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "engine/tick_driver.h"
#include "korvint/text_store.h"
#include "platform/cp1251.h"
#include "tests/support/real_engine.h"
#include "tests/support/render_log.h"

namespace {

constexpr int song_count = 10;
// Long enough that the player learns the length of an mp3 without the header only while playing it.
constexpr double song_seconds = 2.0;

struct SongKind {
    std::string label;
    std::string extension;
    bool mp3_length_header = false;
};

const std::vector<SongKind> kinds{{"wav", "wav"}, {"mp3", "mp3", true}, {"mp3 without length header", "mp3"}};

using testing_support::Rendered;
using testing_support::starts_song;

int songs_started(const std::vector<Rendered>& buffers) {
    int count = 0;
    for (size_t k = 0; k < buffers.size(); ++k) count += starts_song(buffers, k) ? 1 : 0;
    return count;
}

// The buffers of the first `count` songs: the queue may start over before the run is seen to end.
std::vector<Rendered> first_songs(std::vector<Rendered> buffers, int count) {
    int started = 0;
    for (size_t k = 0; k < buffers.size(); ++k) {
        started += starts_song(buffers, k) ? 1 : 0;
        if (started > count) buffers.resize(k);
    }
    return buffers;
}

// From the end of the last buffer of each song to the render of the next song's first one.
std::vector<double> heard_gaps(const std::vector<Rendered>& buffers) {
    std::vector<double> gaps;
    for (size_t k = 1; k < buffers.size(); ++k) {
        if (!starts_song(buffers, k)) continue;
        const Rendered& last = buffers[k - 1];
        gaps.push_back(buffers[k].at_ms - last.at_ms - static_cast<double>(last.duration) / 1e6);
    }
    std::sort(gaps.begin(), gaps.end());
    return gaps;
}

double rendered_ms(const std::vector<Rendered>& buffers) {
    double sum = 0;
    for (const Rendered& buffer : buffers) sum += static_cast<double>(buffer.duration) / 1e6;
    return sum;
}

std::vector<std::string> song_names(const SongKind& kind) {
    std::vector<std::string> names;
    for (int i = 0; i < song_count; ++i) names.push_back("song" + std::to_string(i) + "." + kind.extension);
    return names;
}

void run_until(const std::function<bool()>& done, int limit_ms) {
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < limit_ms) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

double median(const std::vector<double>& sorted) { return sorted.empty() ? 0.0 : sorted[sorted.size() / 2]; }

// The gap that nine of ten song changes stay within.
double p90(const std::vector<double>& sorted) {
    return sorted.empty() ? 0.0 : sorted[std::min(sorted.size() - 1, sorted.size() * 9 / 10)];
}

// The real player, counting the songs that followed without being opened; with `opening` set it prepares
// nothing, and every song is opened when the one before has ended, as before songs were prepared.
class BenchPlayer : public platform::GstMediaPlayer {
public:
    explicit BenchPlayer(bool opening) : opening_(opening) {}
    void PrepareNext(const std::string& file, double decibels, std::int64_t overlap_ms) override {
        if (!opening_) GstMediaPlayer::PrepareNext(file, decibels, overlap_ms);
    }
    bool NextStarted() override {
        const bool started = GstMediaPlayer::NextStarted();
        followed += started ? 1 : 0;
        return started;
    }
    int followed = 0;

private:
    bool opening_;
};

// The program's own calibration over the songs just played: N = song_count - 1 intervals.
void calibrate(testing_support::RealEngine& rig, engine::TickDriver& driver, const SongKind& kind) {
    engine::Engine& engine = *rig.engine;
    engine.lists.queue.lines.clear();
    for (const std::string& name : song_names(kind)) {
        engine.lists.queue.lines.push_back(testing_support::RealEngine::stored_path(name));
    }
    korvint::save_list(engine.lists.queue.lines, engine.lists.queue.path);
    engine.state.calibration_count = song_count - 1;
    engine.state.calibration_items.assign(song_count, {});
    engine.state.calibration_index = -1;
    korvint::write_player_state(engine.scratch_path(), ">Play");
    engine.player.SetFileName("");
    driver.start_playback();
    run_until([&] { return engine.state.calibration_count == 0; }, 60000);
    std::printf("the program's calibration over the %s songs measured %s ms\n", kind.label.c_str(),
                korvint::read_entry(engine.lists.settings.lines, platform::cp1251("Загрузка="), "?").c_str());
}

struct Gaps {
    double median = 0;
    double p90 = 0;
};

// Plays the songs of a kind through the engine ticks on the player, each song prepared before the one
// before it ends or (with `opening`) opened after it ended; then, when asked, the calibration.
Gaps play_songs(testing_support::RenderLog& log, const SongKind& kind, bool opening, bool calibrating) {
    BenchPlayer player(opening);
    testing_support::RealEngine rig(song_names(kind), song_seconds, &player, kind.mp3_length_header);
    setenv("MELODRONIK_AUDIO_SINK", "fakesink sync=true signal-handoffs=true", 1);
    engine::TickDriver driver(*rig.engine);
    log.take();
    QElapsedTimer wall;
    wall.start();
    driver.start_playback();
    run_until([&] {
        const int started = songs_started(log.buffers());
        return started > song_count || (started == song_count && player.Position() >= player.Length());
    }, 60000);
    const double wall_ms = static_cast<double>(wall.nsecsElapsed()) / 1e6;
    const std::vector<Rendered> buffers = first_songs(log.take(), song_count);
    const std::vector<double> gaps = heard_gaps(buffers);
    const Gaps figures{median(gaps), p90(gaps)};
    std::printf("%s, %s: %d songs heard, %d followed without opening; heard gap median %.1f ms, p90 %.1f ms, "
                "largest %.1f ms; wall time %.0f ms against %.0f ms of sound: ratio %.3f\n", kind.label.c_str(),
                opening ? "each song opened after the one before" : "next song prepared", songs_started(buffers),
                player.followed, figures.median, figures.p90, gaps.empty() ? 0.0 : gaps.back(), wall_ms,
                rendered_ms(buffers), wall_ms / rendered_ms(buffers));
    if (calibrating) calibrate(rig, driver, kind);
    return figures;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    platform::ensure_gstreamer();
    testing_support::RenderLog log;
    std::string summary;
    for (const SongKind& kind : kinds) {
        const Gaps prepared = play_songs(log, kind, false, &kind == &kinds.front());
        const Gaps opened = play_songs(log, kind, true, false);
        char line[256];
        std::snprintf(line, sizeof line, "%s%s %.1f ms median, %.1f ms p90 (opened: %.1f, %.1f: %.2fx)",
                      summary.empty() ? "" : "; ", kind.label.c_str(), prepared.median, prepared.p90, opened.median,
                      opened.p90, std::max(prepared.median, 0.0) / std::max(opened.median, 0.001));
        summary += line;
    }
    std::printf("song_gap_bench: heard gap %s (aim: at most 5 ms median, 15 ms p90)\n", summary.c_str());
    return 0;
}
