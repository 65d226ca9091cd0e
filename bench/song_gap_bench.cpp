// Plays generated two-second songs through the real engine ticks, the audio going to a fakesink that
// reports every buffer as it renders it, and prints the gap a listener hears between the last sound of one
// song and the first sound of the next: for wav, for mp3 with the header that states its length and for
// mp3 without it, with the ratios to wav; the whole run's wall time against the sound rendered; and the
// load time that the program's own calibration ("Загрузка=") measures over the wav files.
#include <QCoreApplication>
#include <QElapsedTimer>

#include <gst/gst.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <utility>
#include <string>
#include <vector>

#include "engine/tick_driver.h"
#include "korvint/text_store.h"
#include "platform/cp1251.h"
#include "tests/support/real_engine.h"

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

// One buffer as the sink rendered it: when, and where in its song.
struct Rendered {
    double at_ms;
    GstClockTime position;
    GstClockTime duration;
};

// Every buffer that any fakesink renders from its making on; the sink must be made with
// signal-handoffs=true.
class RenderLog {
public:
    RenderLog() {
        gst_object_unref(gst_element_factory_make("fakesink", nullptr));
        signal_ = g_signal_lookup("handoff", g_type_from_name("GstFakeSink"));
        hook_ = g_signal_add_emission_hook(signal_, 0, note, this, nullptr);
        clock_.start();
    }
    ~RenderLog() { g_signal_remove_emission_hook(signal_, hook_); }
    RenderLog(const RenderLog&) = delete;
    RenderLog& operator=(const RenderLog&) = delete;

    std::vector<Rendered> take() {
        std::lock_guard lock(mutex_);
        return std::exchange(buffers_, {});
    }
    std::vector<Rendered> buffers() {
        std::lock_guard lock(mutex_);
        return buffers_;
    }

private:
    static gboolean note(GSignalInvocationHint*, guint, const GValue* values, gpointer self) {
        auto* log = static_cast<RenderLog*>(self);
        const auto* buffer = static_cast<GstBuffer*>(g_value_get_boxed(&values[1]));
        std::lock_guard lock(log->mutex_);
        log->buffers_.push_back({static_cast<double>(log->clock_.nsecsElapsed()) / 1e6, GST_BUFFER_PTS(buffer),
                                 GST_BUFFER_DURATION(buffer)});
        return TRUE;
    }

    guint signal_ = 0;
    gulong hook_ = 0;
    QElapsedTimer clock_;
    std::mutex mutex_;
    std::vector<Rendered> buffers_;
};

// A song begins where the position falls back.
bool starts_song(const std::vector<Rendered>& buffers, size_t k) {
    return k == 0 || buffers[k].position < buffers[k - 1].position;
}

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
    rig.gst_player.SetFileName("");
    driver.start_playback();
    run_until([&] { return engine.state.calibration_count == 0; }, 60000);
    std::printf("the program's calibration over the %s songs measured %s ms\n", kind.label.c_str(),
                korvint::read_entry(engine.lists.settings.lines, platform::cp1251("Загрузка="), "?").c_str());
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication application(argc, argv);
    platform::ensure_gstreamer();
    RenderLog log;
    std::vector<double> medians;
    for (const SongKind& kind : kinds) {
        testing_support::RealEngine rig(song_names(kind), song_seconds, nullptr, kind.mp3_length_header);
        setenv("MELODRONIK_AUDIO_SINK", "fakesink sync=true signal-handoffs=true", 1);
        engine::TickDriver driver(*rig.engine);
        log.take();
        QElapsedTimer wall;
        wall.start();
        driver.start_playback();
        run_until([&] {
            const int started = songs_started(log.buffers());
            return started > song_count ||
                   (started == song_count && rig.gst_player.Position() >= rig.gst_player.Length());
        }, 60000);
        const double wall_ms = static_cast<double>(wall.nsecsElapsed()) / 1e6;
        const std::vector<Rendered> buffers = first_songs(log.take(), song_count);
        const std::vector<double> gaps = heard_gaps(buffers);
        medians.push_back(median(gaps));
        std::printf("%s: %d songs heard; median heard gap %.1f ms, largest %.1f ms; wall time %.0f ms against "
                    "%.0f ms of sound: ratio %.3f\n", kind.label.c_str(), songs_started(buffers), medians.back(),
                    gaps.empty() ? 0.0 : gaps.back(), wall_ms, rendered_ms(buffers), wall_ms / rendered_ms(buffers));
        if (&kind == &kinds.front()) calibrate(rig, driver, kind);
    }
    std::printf("song_gap_bench: heard gap wav %.1f ms, mp3 %.1f ms = %.2fx wav, mp3 without length header %.1f ms "
                "= %.2fx wav (aim: at most 1.5x)\n", medians[0], medians[1], medians[1] / medians[0], medians[2],
                medians[2] / medians[0]);
    return 0;
}
