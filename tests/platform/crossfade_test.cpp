// The real playback player crossing two songs over: each plays on an output of its own, and the outputs'
// renders show when each song sounded and how loud.
#include <gtest/gtest.h>

#include <QElapsedTimer>

#include <gst/gst.h>

#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>
#include <vector>

#include "platform/gst_media_player.h"
#include "tests/support/audio_files.h"
#include "tests/support/program_folder_fixture.h"
#include "tests/support/render_log.h"

using namespace platform;
using testing_support::ProgramFolder;

namespace {

void wait_ms(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

}  // namespace

namespace {

// Two songs crossing over: what each output rendered, and when.
struct Crossed {
    std::vector<testing_support::Rendered> first;
    std::vector<testing_support::Rendered> second;
};

// Plays a sine of 2 s, the second prepared with an overlap of `overlap_ms`; `during` runs once the second
// has begun. Each song's buffers as its output rendered them, timed from the call.
Crossed play_crossing(ProgramFolder& folder, std::int64_t overlap_ms, const std::function<void(GstMediaPlayer&)>& during) {
    testing_support::RenderLog log;
    GstMediaPlayer player;
    player.SetFileName(folder.file("loud.wav"));
    player.Open();
    player.Play();
    player.PrepareNext(folder.file("soft.wav"), 0, overlap_ms);
    QElapsedTimer clock;
    clock.start();
    bool started = false;
    while (!(started = player.NextStarted()) && clock.elapsed() < 5000) wait_ms(5);
    EXPECT_TRUE(started);
    EXPECT_EQ(player.FileName(), folder.file("soft.wav"));
    during(player);
    while (player.Mode() == MediaMode::playing && player.Position() < player.Length() && clock.elapsed() < 9000) wait_ms(10);
    wait_ms(100);
    player.Close();
    Crossed crossed;
    const std::vector<testing_support::Rendered> buffers = log.take();
    for (const testing_support::Rendered& buffer : buffers) {
        (buffer.sink == buffers.front().sink ? crossed.first : crossed.second).push_back(buffer);
    }
    return crossed;
}

double end_ms(const testing_support::Rendered& buffer) { return buffer.at_ms + static_cast<double>(buffer.duration) / 1e6; }

// The power of the two songs in steps of 50 ms, each song's the mean of its buffers rendered in the step:
// what a listener hears of two songs that do not cancel each other.
std::vector<double> summed_power(const Crossed& crossed) {
    std::vector<double> power;
    for (const auto* song : {&crossed.first, &crossed.second}) {
        std::vector<double> sum;
        std::vector<int> count;
        for (const testing_support::Rendered& buffer : *song) {
            const auto step = static_cast<size_t>(buffer.at_ms / 50);
            if (sum.size() <= step) {
                sum.resize(step + 1);
                count.resize(step + 1);
            }
            sum[step] += buffer.level * buffer.level;
            ++count[step];
        }
        if (power.size() < sum.size()) power.resize(sum.size());
        for (size_t step = 0; step < sum.size(); ++step) power[step] += count[step] ? sum[step] / count[step] : 0;
    }
    return power;
}

// The end of the last buffer of the song that could be heard.
double last_sound_ms(const std::vector<testing_support::Rendered>& song) {
    double last = 0;
    for (const testing_support::Rendered& buffer : song) {
        if (buffer.level > 0.01) last = end_ms(buffer);
    }
    return last;
}

class Crossing : public testing::Test {
protected:
    static void SetUpTestSuite() {
        setenv("MELODRONIK_AUDIO_SINK", "audioconvert ! audio/x-raw,format=F32LE ! fakesink sync=true signal-handoffs=true", 1);
        folder = new ProgramFolder;
        testing_support::make_sine_file(folder->native() / "loud.wav", 2, 440, 0.5, 1);
        testing_support::make_sine_file(folder->native() / "soft.wav", 2, 660, 0.25, 1);
    }
    static void TearDownTestSuite() {
        delete folder;
        setenv("MELODRONIK_AUDIO_SINK", "fakesink sync=true", 1);
    }
    static ProgramFolder* folder;
};

ProgramFolder* Crossing::folder = nullptr;

}  // namespace

TEST_F(Crossing, TheNextSongBeginsTheOverlapBeforeTheEndAndTheSumNeverPassesTheLouderSong) {
    const Crossed crossed = play_crossing(*folder, 1000, [](GstMediaPlayer&) {});
    ASSERT_FALSE(crossed.first.empty());
    ASSERT_FALSE(crossed.second.empty());
    EXPECT_NEAR(end_ms(crossed.first.back()) - crossed.second.front().at_ms, 1000, 60);
    EXPECT_LT(crossed.second.front().level, 0.05) << "the second song rises from silence";
    EXPECT_LT(crossed.first.back().level, 0.05) << "the first song goes down to silence";
    // The steps do not fall on the buffers' edges, and the curves are pieces of straight lines: a margin of
    // a third of a decibel.
    const double louder = 0.5 * 0.5 / 2;
    for (const double power : summed_power(crossed)) EXPECT_LT(power, louder * 1.08);
}

TEST_F(Crossing, ACommandDuringTheOverlapTakesTheOldSongDownWithinItsFade) {
    // The songs are 2 s long: the overlap is half of one, 1 s.
    QElapsedTimer clock;
    clock.start();
    double stopped_at = 0;
    const Crossed crossed = play_crossing(*folder, 2000, [&](GstMediaPlayer& player) {
        wait_ms(200);
        player.FadeOut(300);
        wait_ms(400);
        player.Stop();
        stopped_at = static_cast<double>(clock.elapsed());
    });
    ASSERT_FALSE(crossed.first.empty());
    ASSERT_FALSE(crossed.second.empty());
    EXPECT_NEAR(crossed.second.front().at_ms - crossed.first.front().at_ms, 1000, 60) << "half of the first song";
    EXPECT_LT(last_sound_ms(crossed.first), stopped_at) << "the old song never sounds on alone";
    EXPECT_LT(last_sound_ms(crossed.second), stopped_at + 50);
}
