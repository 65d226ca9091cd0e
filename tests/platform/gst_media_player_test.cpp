#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QElapsedTimer>

#include <gst/gst.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <thread>
#include <vector>

#include "platform/gst_measuring_player.h"
#include "platform/gst_media_player.h"
#include "tests/support/audio_files.h"
#include "tests/support/program_folder_fixture.h"
#include "tests/support/render_log.h"

using namespace platform;
using testing_support::ProgramFolder;

namespace {

constexpr double song_seconds = 1.5;
// Long enough that the playbin never learns the length of an mp3 without a length header while opening.
constexpr double long_song_seconds = 4;
// Every type the player takes that this system can write (no encoder writes ape).
const std::vector<std::string> all_types{"wav", "mp3", "wma", "amr", "mid", "flac", "ogg", "opus", "m4a", "aac", "wv", "aiff"};

void wait_ms(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// GStreamer's own "leaks" tracer counts the objects (elements, pads, buffers, messages) that come and go;
// it is named before GStreamer starts, which is at the first test.
const bool leaks_tracer_named = setenv("GST_TRACERS", "leaks", 0) == 0;

GstTracer* leaks_tracer() {
    GstTracer* found = nullptr;
    GList* tracers = gst_tracing_get_active_tracers();
    for (GList* item = tracers; item; item = item->next) {
        if (!found && std::strcmp(G_OBJECT_TYPE_NAME(item->data), "GstLeaksTracer") == 0) {
            found = GST_TRACER(gst_object_ref(item->data));
        }
    }
    g_list_free_full(tracers, gst_object_unref);
    return found;
}

// How many more GStreamer objects are alive than when it was made. The tracer's checkpoints hold only
// addresses; asking it for the live objects themselves would race with the streaming threads that free
// them.
class LiveObjects {
public:
    LiveObjects() : tracer_(leaks_tracer()) {
        if (tracer_) g_signal_emit_by_name(tracer_, "activity-start-tracking");
    }
    ~LiveObjects() {
        if (!tracer_) return;
        g_signal_emit_by_name(tracer_, "activity-stop-tracking");
        gst_object_unref(tracer_);
    }
    LiveObjects(const LiveObjects&) = delete;
    LiveObjects& operator=(const LiveObjects&) = delete;

    bool counting() const { return tracer_ != nullptr; }
    // Of every type, or of the type named (a GType name).
    int growth(const char* type_name = nullptr) {
        GstStructure* checkpoint = nullptr;
        g_signal_emit_by_name(tracer_, "activity-get-checkpoint", &checkpoint);
        const int created = count(checkpoint, "objects-created-list", type_name);
        const int removed = count(checkpoint, "objects-removed-list", type_name);
        gst_structure_free(checkpoint);
        return created - removed;
    }

private:
    static int count(const GstStructure* checkpoint, const char* list, const char* type_name) {
        const GValue* objects = gst_structure_get_value(checkpoint, list);
        int found = 0;
        for (guint k = 0; k < gst_value_list_get_size(objects); ++k) {
            const GstStructure* object = gst_value_get_structure(gst_value_list_get_value(objects, k));
            found += !type_name || g_strcmp0(gst_structure_get_string(object, "type-name"), type_name) == 0;
        }
        return found;
    }

    GstTracer* tracer_;
};

class RealPlayer : public testing::TestWithParam<std::string> {
protected:
    static void SetUpTestSuite() {
        setenv("MELODRONIK_AUDIO_SINK", "fakesink sync=true", 1);
        folder = new ProgramFolder;
        for (const std::string& type : all_types) {
            testing_support::make_audio_file(folder->native() / (std::string("song.") + type), song_seconds);
        }
        testing_support::make_audio_file(folder->native() / "short.mp3", 0.4);
        testing_support::make_audio_file(folder->native() / "long.mp3", long_song_seconds);
        testing_support::make_tagged_wav(folder->native() / "tagged.wav", 0.4,
                                         "title=\\\"Песня ☃\\\",artist=\\\"Ёлка\\\",isrc=\\\"RUA011900001\\\",album=\\\"Альбом\\\"");
        std::ofstream(folder->native() / "text.mp3") << "this is no song\r\n";
        std::ifstream real(folder->native() / "song.mp3", std::ios::binary);
        std::string head(600, '\0');
        real.read(head.data(), 600);
        std::ofstream(folder->native() / "corrupt.mp3", std::ios::binary) << std::string(64, '\xFF') + head.substr(300);
    }
    static void TearDownTestSuite() { delete folder; }

    void open(const std::string& name) {
        player.SetFileName(folder->file(name));
        player.Open();
    }

    static ProgramFolder* folder;
    GstMediaPlayer player;
};

ProgramFolder* RealPlayer::folder = nullptr;

}  // namespace

TEST_P(RealPlayer, OpensPlaysPausesStopsAndSeeks) {
    open("song." + GetParam());
    EXPECT_EQ(player.Mode(), MediaMode::stopped);
    EXPECT_NEAR(player.Length(), song_seconds * 1000, GetParam() == "mid" ? 1200 : 150);
    EXPECT_EQ(player.Position(), 0);

    player.Play();
    wait_ms(300);
    EXPECT_EQ(player.Mode(), MediaMode::playing);
    EXPECT_GT(player.Position(), 100);

    player.Pause();
    EXPECT_EQ(player.Mode(), MediaMode::paused);
    const auto paused_at = player.Position();
    wait_ms(200);
    EXPECT_NEAR(player.Position(), paused_at, 30);

    player.SetPosition(900);
    EXPECT_NEAR(player.Position(), 900, 60) << "seek while paused";
    EXPECT_EQ(player.Mode(), MediaMode::paused);

    player.Pause();
    EXPECT_EQ(player.Mode(), MediaMode::playing);
    player.SetPosition(200);
    wait_ms(150);
    EXPECT_EQ(player.Mode(), MediaMode::playing) << "seek while playing";
    EXPECT_GT(player.Position(), 250);
    EXPECT_LT(player.Position(), 800);

    player.Stop();
    EXPECT_EQ(player.Mode(), MediaMode::stopped);
    const auto stopped_at = player.Position();
    wait_ms(150);
    EXPECT_NEAR(player.Position(), stopped_at, 30);

    player.Next();
    EXPECT_EQ(player.Position(), player.Length());
    player.Previous();
    EXPECT_LT(player.Position(), 60);
}

TEST_P(RealPlayer, MeasuringPlayerReadsTheLength) {
    GstMeasuringPlayer measuring;
    measuring.SetFileName(folder->file("song." + GetParam()));
    measuring.Open();
    EXPECT_NEAR(measuring.Length(), song_seconds * 1000, GetParam() == "mid" ? 1200 : 150);
    measuring.Close();
    EXPECT_EQ(measuring.Length(), 0);
}

INSTANTIATE_TEST_SUITE_P(EachType, RealPlayer, testing::ValuesIn(all_types));

TEST_F(RealPlayer, NaturalEndReportsPositionEqualToLength) {
    open("short.mp3");
    player.Play();
    QElapsedTimer clock;
    clock.start();
    while (player.Position() < player.Length() && clock.elapsed() < 5000) wait_ms(20);
    EXPECT_EQ(player.Position(), player.Length());
    EXPECT_LT(clock.elapsed(), 3000);
    wait_ms(100);
    EXPECT_EQ(player.Position(), player.Length()) << "the end stays the end";
    EXPECT_EQ(player.Mode(), MediaMode::stopped);
}

// The threads on which any discoverer was asked to read a file, as its log lines name them.
class DiscovererThreads {
public:
    DiscovererThreads() {
        gst_debug_remove_log_function(gst_debug_log_default);
        gst_debug_add_log_function(note, this, nullptr);
        gst_debug_set_threshold_for_name("discoverer", GST_LEVEL_DEBUG);
        gst_debug_set_active(TRUE);
    }
    ~DiscovererThreads() {
        gst_debug_set_active(was_active_);
        gst_debug_unset_threshold_for_name("discoverer");
        gst_debug_remove_log_function(note);
        gst_debug_add_log_function(gst_debug_log_default, nullptr, nullptr);
    }
    DiscovererThreads(const DiscovererThreads&) = delete;
    DiscovererThreads& operator=(const DiscovererThreads&) = delete;

    std::vector<GThread*> threads() {
        std::lock_guard lock(mutex_);
        return threads_;
    }

private:
    static void note(GstDebugCategory* category, GstDebugLevel, const gchar*, const gchar* function, gint, GObject*,
                     GstDebugMessage*, gpointer self) {
        auto* watcher = static_cast<DiscovererThreads*>(self);
        if (std::strcmp(gst_debug_category_get_name(category), "discoverer") != 0 ||
            std::strcmp(function, "gst_discoverer_discover_uri") != 0) {
            return;
        }
        std::lock_guard lock(watcher->mutex_);
        watcher->threads_.push_back(g_thread_self());
    }

    const bool was_active_ = gst_debug_is_active();
    std::mutex mutex_;
    std::vector<GThread*> threads_;
};

// An mp3 without the header that states its length is read through once for its length, which takes
// tens of milliseconds for a long song: never on the thread that opens and plays it.
TEST_F(RealPlayer, AnMp3WithoutLengthHeaderIsMeasuredOffTheOpeningThreadAndEndsRight) {
    DiscovererThreads discoverers;
    open("long.mp3");
    player.SetPosition(0);
    player.Play();
    EXPECT_NEAR(player.Length(), long_song_seconds * 1000, 150);
    player.SetPosition(player.Length() - 300);
    QElapsedTimer clock;
    clock.start();
    while (player.Position() < player.Length() && clock.elapsed() < 5000) wait_ms(20);
    EXPECT_EQ(player.Position(), player.Length());
    EXPECT_NEAR(player.Length(), long_song_seconds * 1000, 150);
    const std::vector<GThread*> threads = discoverers.threads();
    ASSERT_FALSE(threads.empty());
    for (GThread* thread : threads) EXPECT_NE(thread, g_thread_self());
}

TEST_F(RealPlayer, FilesThatAreNoSongsFailToOpen) {
    for (const char* name : {"text.mp3", "corrupt.mp3", "missing.mp3"}) {
        player.SetFileName(folder->file(name));
        EXPECT_THROW(player.Open(), MediaError) << name;
        EXPECT_EQ(player.Mode(), MediaMode::not_ready) << name;
        GstMeasuringPlayer measuring;
        measuring.SetFileName(folder->file(name));
        EXPECT_THROW(measuring.Open(), MediaError) << name;
    }
    open("song.wav");
    EXPECT_GT(player.Length(), 0) << "a failed open leaves the player usable";
}

TEST_F(RealPlayer, TagsAreReadWhileOpening) {
    open("tagged.wav");
    EXPECT_EQ(player.Tags(), (MediaTags{cp1251("Песня ?"), cp1251("Ёлка"), "RUA011900001", cp1251("Альбом")}));
    open("song.wav");
    EXPECT_EQ(player.Tags(), MediaTags{}) << "a song without tags has none of the one before";
}

// Two short songs, the second prepared while the first plays: the second's first sound follows the first's
// last one on the pipeline's running clock, with no stop between them, and the player then holds the second.
TEST_F(RealPlayer, APreparedSongFollowsTheOpenOneWithoutAGap) {
    setenv("MELODRONIK_AUDIO_SINK", "fakesink sync=true signal-handoffs=true", 1);
    testing_support::RenderLog log;
    open("short.mp3");
    player.Play();
    player.PrepareNext(folder->file("tagged.wav"), 0, 0);
    QElapsedTimer clock;
    clock.start();
    bool started = false;
    while (!(started = player.NextStarted()) && clock.elapsed() < 5000) wait_ms(10);
    setenv("MELODRONIK_AUDIO_SINK", "fakesink sync=true", 1);
    ASSERT_TRUE(started);
    EXPECT_EQ(player.FileName(), folder->file("tagged.wav"));
    EXPECT_EQ(player.Mode(), MediaMode::playing);
    while (player.Position() < player.Length() && clock.elapsed() < 5000) wait_ms(10);
    EXPECT_EQ(player.Tags().isrc, "RUA011900001");

    const std::vector<testing_support::Rendered> buffers = log.take();
    std::vector<size_t> starts;
    for (size_t k = 1; k < buffers.size(); ++k) {
        if (testing_support::starts_song(buffers, k)) starts.push_back(k);
    }
    ASSERT_EQ(starts.size(), 1u);
    const testing_support::Rendered& last = buffers[starts[0] - 1];
    EXPECT_NEAR(static_cast<double>(buffers[starts[0]].running), static_cast<double>(last.running + last.duration),
                static_cast<double>(GST_MSECOND));
}

// A song withdrawn at once, or after the playbin has taken it (it reads a short song to its end at
// once), never sounds: the open song ends as one with nothing prepared.
TEST_F(RealPlayer, AWithdrawnSongNeverSounds) {
    setenv("MELODRONIK_AUDIO_SINK", "fakesink sync=true signal-handoffs=true", 1);
    for (const int withdrawn_after_ms : {0, 250}) {
        testing_support::RenderLog log;
        open("short.mp3");
        player.Play();
        player.PrepareNext(folder->file("tagged.wav"), 0, 0);
        wait_ms(withdrawn_after_ms);
        player.PrepareNext("", 0, 0);
        QElapsedTimer clock;
        clock.start();
        while (player.Position() < player.Length() && clock.elapsed() < 3000) wait_ms(10);
        wait_ms(100);
        EXPECT_FALSE(player.NextStarted()) << withdrawn_after_ms;
        EXPECT_EQ(player.FileName(), folder->file("short.mp3")) << withdrawn_after_ms;
        EXPECT_EQ(player.Position(), player.Length()) << withdrawn_after_ms;
        const std::vector<testing_support::Rendered> buffers = log.take();
        for (size_t k = 1; k < buffers.size(); ++k) {
            EXPECT_FALSE(testing_support::starts_song(buffers, k)) << withdrawn_after_ms << " ms: sounded";
        }
    }
    setenv("MELODRONIK_AUDIO_SINK", "fakesink sync=true", 1);
}

// A MIDI song's decoder holds a synthesizer of some 9 MB. After a change without a gap, the decoder of the
// song before gives its synthesizer back as soon as the next song sounds: one stays, the next song's own.
TEST_F(RealPlayer, AChangeWithoutAGapKeepsNoSynthesizerOfTheSongBefore) {
    struct Change {
        const char* next;
        int synthesizers;
    };
    for (const Change& change : {Change{"song.mid", 1}, Change{"tagged.wav", 0}}) {
        LiveObjects objects;
        ASSERT_TRUE(leaks_tracer_named && objects.counting()) << "GST_TRACERS names another tracer than \"leaks\"";
        open("song.mid");
        player.Play();
        player.PrepareNext(folder->file(change.next), 0, 0);
        QElapsedTimer clock;
        clock.start();
        bool started = false;
        while (!(started = player.NextStarted()) && clock.elapsed() < 5000) wait_ms(10);
        ASSERT_TRUE(started) << change.next;
        EXPECT_EQ(objects.growth("GstFluidDec"), change.synthesizers) << change.next;
        player.Close();
    }
}

TEST_F(RealPlayer, AResetPlayerPlaysTheNextSongOnANewOutput) {
    open("song.wav");
    player.Play();
    wait_ms(100);
    player.Reset();
    EXPECT_EQ(player.Mode(), MediaMode::not_ready);
    EXPECT_EQ(player.Length(), 0);
    open("song.mp3");
    player.Play();
    wait_ms(200);
    EXPECT_GT(player.Position(), 0);
}

// A shop's day is thousands of song changes, a few of them files that cannot be played: each must give back
// everything GStreamer made for it.
TEST_F(RealPlayer, SongChangesLeaveNoGStreamerObjectsBehind) {
    const std::vector<std::string> songs{"song.wav", "song.mp3", "song.wma", "corrupt.mp3"};
    const auto change_songs = [&](int rounds) {
        for (int round = 0; round < rounds; ++round) {
            for (const std::string& name : songs) {
                player.SetFileName(folder->file(name));
                try {
                    player.Open();
                } catch (const MediaError&) {
                }
            }
        }
    };
    change_songs(1);  // what GStreamer makes once for good: plugins, caches
    LiveObjects objects;
    ASSERT_TRUE(leaks_tracer_named && objects.counting()) << "GST_TRACERS names another tracer than \"leaks\"";
    constexpr int rounds = 6;
    change_songs(rounds);
    EXPECT_LT(objects.growth(), rounds) << "GStreamer objects kept over " << rounds * songs.size() << " song changes";
}

TEST_F(RealPlayer, StepRecordingAndEjectOfAHardDiskSong) {
    open("song.wav");
    player.SetPosition(200);
    player.Step();
    EXPECT_NEAR(player.Position(), 1200, 60);
    player.Play();
    player.StartRecording();
    EXPECT_EQ(player.Mode(), MediaMode::recording);
    player.Play();
    EXPECT_EQ(player.Mode(), MediaMode::playing);
    player.Eject();
    EXPECT_EQ(player.Mode(), MediaMode::playing) << "a song on a hard disk is not ejected";
    player.Close();
    EXPECT_EQ(player.Mode(), MediaMode::not_ready);
    EXPECT_EQ(player.Length(), 0);
}

namespace {

// The loudest 16-bit sample that reached the output file.
int loudest_sample(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    int loudest = 0;
    std::int16_t sample = 0;
    while (in.read(reinterpret_cast<char*>(&sample), sizeof sample)) loudest = std::max(loudest, std::abs(int{sample}));
    return loudest;
}

// Plays a song to its end into an output that writes the raw samples to a file, with the volume and gain
// given before the first song and the song played after another one; the loudest sample written.
int loudest_played(ProgramFolder& folder, double level, double gain_db) {
    const auto output = folder.native() / "output.raw";
    const std::string sink = "audioconvert ! audio/x-raw,format=S16LE ! filesink location=" + output.string();
    setenv("MELODRONIK_AUDIO_SINK", sink.c_str(), 1);
    GstMediaPlayer player;
    player.SetVolume(level);
    player.SetSongGain(gain_db);
    for (const char* name : {"first.wav", "second.wav"}) {
        player.SetFileName(folder.file(name));
        player.Open();
        player.Play();
        QElapsedTimer clock;
        clock.start();
        while (player.Position() < player.Length() && clock.elapsed() < 5000) wait_ms(10);
    }
    player.Close();
    return loudest_sample(output);
}

}  // namespace

TEST(PlayerVolume, TheVolumeAndTheSongGainScaleWhatReachesTheOutputForEverySong) {
    ProgramFolder folder;
    testing_support::make_audio_file(folder.native() / "first.wav", 0.3);
    testing_support::make_audio_file(folder.native() / "second.wav", 0.3);
    const double full = loudest_played(folder, 1.0, 0);
    ASSERT_GT(full, 1000);
    struct Case {
        double level;
        double gain_db;
        double share;
    };
    for (const Case& c : {Case{0.5, 0, 0.5}, Case{0.25, 0, 0.25}, Case{0, 0, 0}, Case{0.5, 6.0206, 1.0},
                          Case{1.0, -6.0206, 0.5}, Case{1.7, -20, 0.1}}) {
        EXPECT_NEAR(loudest_played(folder, c.level, c.gain_db) / full, c.share, 0.01) << c.level << " " << c.gain_db;
    }
    setenv("MELODRONIK_AUDIO_SINK", "fakesink sync=true", 1);
}
