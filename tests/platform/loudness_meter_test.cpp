#include "platform/loudness_meter.h"

#include <gtest/gtest.h>

#include <gst/gst.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <thread>

#include "platform/thread_priority.h"
#include "tests/support/audio_files.h"
#include "tests/support/program_folder_fixture.h"

using namespace platform;

namespace {

double amplitude_of(double dbfs) { return std::pow(10.0, dbfs / 20); }

// One second of a 16-bit mono 440 Hz sine at 48 kHz, written without GStreamer.
void write_sine_by_hand(const std::filesystem::path& file) {
    constexpr std::uint32_t rate = 48000;
    std::string samples;
    for (std::uint32_t i = 0; i < rate; ++i) {
        const auto value = static_cast<std::int16_t>(8000 * std::sin(2 * M_PI * 440 * i / rate));
        samples.append(reinterpret_cast<const char*>(&value), 2);
    }
    const auto word = [](std::uint32_t value, int bytes) { return std::string(reinterpret_cast<const char*>(&value), bytes); };
    testing_support::write_bytes(file, "RIFF" + word(36 + rate * 2, 4) + "WAVEfmt " + word(16, 4) + word(1, 2) +
                                           word(1, 2) + word(rate, 4) + word(rate * 2, 4) + word(2, 2) + word(16, 2) +
                                           "data" + word(rate * 2, 4) + samples);
}

GstBusSyncReply count_thread_classes(GstBus*, GstMessage* message, gpointer counts) {
    GstStreamStatusType type;
    GstElement* owner = nullptr;
    if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_STREAM_STATUS) {
        gst_message_parse_stream_status(message, &type, &owner);
        if (type == GST_STREAM_STATUS_TYPE_ENTER) ++static_cast<std::atomic<int>*>(counts)[has_idle_priority() ? 1 : 0];
    }
    return GST_BUS_PASS;
}

}  // namespace

// First in this process, before any other GStreamer task: a measure from a worker thread decodes in the
// idle class, and leaves the threads of the sound that plays afterwards in the normal class.
TEST(LoudnessMeter, DecodesInTheIdleClassAlone) {
    testing_support::ProgramFolder folder;
    const auto song = folder.native() / "sine.wav";
    write_sine_by_hand(song);
    LoudnessMeter meter;
    std::atomic<int> idle_blocks = 0;
    std::thread([&] {
        EXPECT_TRUE(meter.measure(song, [&] {
            if (has_idle_priority()) ++idle_blocks;
            return true;
        }));
    }).join();
    EXPECT_GT(idle_blocks, 0);

    std::atomic<int> counts[2] = {0, 0};  // normal, idle
    GstElement* pipeline = gst_parse_launch("audiotestsrc num-buffers=3 ! queue ! fakesink", nullptr);
    GstBus* bus = gst_element_get_bus(pipeline);
    gst_bus_set_sync_handler(bus, count_thread_classes, counts, nullptr);
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    gst_message_unref(gst_bus_timed_pop_filtered(bus, 10 * GST_SECOND, GST_MESSAGE_EOS));
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(bus);
    gst_object_unref(pipeline);
    EXPECT_EQ(counts[0], 2);
    EXPECT_EQ(counts[1], 0);
}

// A 997 Hz sine peaking at L dBFS in both channels measures L LUFS, with its true peak at L dBTP; a single
// channel sounds from both speakers and so measures the same.
TEST(LoudnessMeter, SineOfKnownLevel) {
    testing_support::ProgramFolder folder;
    struct Case {
        double level;
        int channels;
    } const cases[] = {{-23, 2}, {-8, 2}, {-30, 1}};
    LoudnessMeter meter;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.level) + " dBFS, channels " + std::to_string(c.channels));
        const auto file = folder.native() / ("sine" + std::to_string(c.channels) + ".wav");
        testing_support::make_sine_file(file, 3, 997, amplitude_of(c.level), c.channels);
        const auto loudness = meter.measure(file, [] { return true; });
        ASSERT_TRUE(loudness);
        EXPECT_NEAR(loudness->integrated, c.level, 0.5);
        EXPECT_NEAR(loudness->true_peak, c.level, 0.5);
    }
}

TEST(LoudnessMeter, NothingFromBadFilesOrWhenStopped) {
    testing_support::ProgramFolder folder;
    LoudnessMeter meter;
    const auto noise = folder.native() / "noise.mp3";
    testing_support::write_bytes(noise, std::string(20000, '\x5a'));
    EXPECT_FALSE(meter.measure(noise, [] { return true; }));
    EXPECT_FALSE(meter.measure(folder.native() / "absent.wav", [] { return true; }));
    const auto song = folder.native() / "song.wav";
    testing_support::make_sine_file(song, 2, 440, 0.5, 2);
    EXPECT_FALSE(meter.measure(song, [] { return false; }));
    const auto silence = folder.native() / "silence.wav";
    testing_support::make_sine_file(silence, 1, 440, 0, 2);
    const auto quiet = meter.measure(silence, [] { return true; });
    ASSERT_TRUE(quiet);
    EXPECT_EQ(quiet->integrated, silence_floor);
    EXPECT_TRUE(meter.measure(song, [] { return true; }));
}
