/*
 * Makes the audio files that tests play or measure. Most are encoded by GStreamer: a function
 * joins a source, an encoder and a file sink into one pipeline text, and run_pipeline plays it to
 * the end. MIDI files and the files with bursts are written byte by byte. GStreamer has to be
 * initialised before a pipeline text is parsed, so the functions that use it do that first, and
 * they create the parent folder too. A failure is thrown as a runtime_error.
 */
#include "tests/support/audio_files.h"

#include <gst/gst.h>

#include <charconv>
#include <cstdint>
#include <cmath>
#include <fstream>
#include <stdexcept>

#include "platform/gst_media_player.h"

namespace fs = std::filesystem;

namespace testing_support {
namespace {

void run_pipeline(const std::string& description) {
    GError* error = nullptr;
    GstElement* pipeline = gst_parse_launch(description.c_str(), &error);
    // Reports a text that cannot be parsed, for example one that names an encoder whose plugin is
    // not installed.
    if (error) throw std::runtime_error(error->message);
    gst_element_set_state(pipeline, GST_STATE_PLAYING);
    GstBus* bus = gst_element_get_bus(pipeline);
    // The pipeline runs in threads of its own, so this waits for its end. The file is complete
    // only at the end of the stream, when the last data has passed through to the sink.
    GstMessage* message = gst_bus_timed_pop_filtered(
        bus, 30 * GST_SECOND, static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR));
    // The message is null if 30 seconds pass without an end or an error, which counts as a
    // failure.
    const bool ok = message && GST_MESSAGE_TYPE(message) == GST_MESSAGE_EOS;
    if (message) gst_message_unref(message);
    gst_object_unref(bus);
    // GStreamer requires an element to be in the NULL state before its last reference goes; this
    // also closes the file. The exception is thrown only afterwards, so a failure releases
    // everything as well.
    gst_element_set_state(pipeline, GST_STATE_NULL);
    gst_object_unref(pipeline);
    if (!ok) throw std::runtime_error("cannot make audio with: " + description);
}

// A standard MIDI file with one note held for the given time (96 ticks a quarter, 120 beats a minute).
void write_midi(const fs::path& file, double seconds) {
    std::string delta;  // the note's length as a variable-length number
    // A second is 192 ticks. Seven bits go into each byte, the lowest group last, and every byte
    // but the last has its high bit set: 1 second is 192, written as 81 40 in hex. Starting with
    // last = 1 gives a length of 0 its one byte.
    for (auto rest = static_cast<unsigned>(std::lround(seconds * 192)), last = 1u; last || rest; last = 0, rest >>= 7) {
        delta.insert(delta.begin(), static_cast<char>((rest & 0x7F) | (last ? 0 : 0x80)));
    }
    // The lengths are passed because the texts contain zero bytes, at which a plain string would
    // end.
    const std::string track = std::string("\x00\xC0\x00\x00\x90\x3C\x64", 7) + delta +
                              std::string("\x80\x3C\x00\x00\xFF\x2F\x00", 7);
    std::string size(4, '\0');
    // MIDI stores sizes with the highest byte first, the opposite of the wav header below.
    for (int i = 0; i < 4; ++i) size[static_cast<size_t>(i)] = static_cast<char>(track.size() >> (24 - 8 * i));
    std::ofstream(file, std::ios::binary) << std::string("MThd\x00\x00\x00\x06\x00\x00\x00\x01\x00\x60", 14)
                                          << "MTrk" << size << track;
}

std::string tone(double seconds) {
    // A buffer holds 1024 samples by default, so the length is rounded to whole buffers: 1 second
    // becomes 43 of them, about 0.998 seconds. The text ends with "!" and needs an encoder after
    // it.
    return "audiotestsrc num-buffers=" + std::to_string(std::lround(seconds * 44100 / 1024)) +
           " ! audio/x-raw,rate=44100,channels=1 ! audioconvert ! ";
}

// The bytes of a number as a little-endian wav header holds it.
std::string little_endian(std::uint32_t value, int bytes) {
    std::string text;
    // 48000 is BB80 in hex, so four bytes give 80 BB 00 00.
    for (int i = 0; i < bytes; ++i) text.push_back(static_cast<char>(value >> (8 * i)));
    return text;
}

// Quoted so that a path with spaces stays one value.
std::string file_sink(const fs::path& file) { return " ! filesink location=\"" + file.string() + "\""; }

}  // namespace

void make_tagged_wav(const fs::path& file, double seconds, const std::string& tags) {
    platform::ensure_gstreamer();
    fs::create_directories(file.parent_path());
    run_pipeline(tone(seconds) + "taginject tags=\"" + tags + "\" ! wavenc" + file_sink(file));
}

void make_sine_file(const fs::path& file, double seconds, double frequency, double amplitude, int channels) {
    platform::ensure_gstreamer();
    fs::create_directories(file.parent_path());
    // Numbers with a point whatever the locale says.
    const auto number = [](double value) {
        char text[32];
        // to_chars writes no closing zero, so the text is cut at the end pointer it returns. The
        // shortest form of a double fits easily into 32 characters.
        return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
    };
    // 960 samples at 48000 a second are 20 ms, hence 50 buffers a second: 1.5 seconds give 75.
    // Every extension except .mp3 gets wav contents.
    run_pipeline("audiotestsrc wave=sine freq=" + number(frequency) + " volume=" + number(amplitude) +
                 " samplesperbuffer=960 num-buffers=" + std::to_string(std::lround(seconds * 50)) +
                 " ! audio/x-raw,format=S16LE,rate=48000,channels=" + std::to_string(channels) +
                 (file.extension() == ".mp3" ? " ! lamemp3enc" : " ! wavenc") + file_sink(file));
}

void make_audio_file(const fs::path& file, double seconds, bool mp3_length_header) {
    platform::ensure_gstreamer();
    fs::create_directories(file.parent_path());
    const std::string extension = file.extension().string();
    // Notes are written directly, with no pipeline. Extensions are compared with letter case, so
    // ".MID" would not match.
    if (extension == ".mid" || extension == ".midi" || extension == ".rmi") return write_midi(file, seconds);
    const std::string source = tone(seconds);
    const std::string sink = file_sink(file);
    if (extension == ".wav") return run_pipeline(source + "wavenc" + sink);
    // xingmux adds the header that tells the length; without it a reader has to work the length
    // out from the frames.
    if (extension == ".mp3") return run_pipeline(source + (mp3_length_header ? "lamemp3enc ! xingmux" : "lamemp3enc") + sink);
    if (extension == ".wma") return run_pipeline(source + "avenc_wmav2 ! asfmux" + sink);
    if (extension == ".flac") return run_pipeline(source + "flacenc" + sink);
    if (extension == ".ogg" || extension == ".oga") return run_pipeline(source + "vorbisenc ! oggmux" + sink);
    // Opus does not take 44100 samples a second, so the tone is resampled first.
    if (extension == ".opus") return run_pipeline(source + "audioresample ! opusenc ! oggmux" + sink);
    if (extension == ".m4a") return run_pipeline(source + "avenc_aac ! mp4mux" + sink);
    if (extension == ".aac") return run_pipeline(source + "avenc_aac ! aacparse ! audio/mpeg,stream-format=adts" + sink);
    if (extension == ".wv") return run_pipeline(source + "wavpackenc" + sink);
    if (extension == ".aiff" || extension == ".aif") return run_pipeline(source + "aiffmux" + sink);
    if (extension == ".amr") {
        // The encoder writes bare frames; a file of its own begins with the AMR magic line.
        const fs::path frames = file.string() + ".frames";
        // AMR narrowband works at 8000 samples a second in one channel. run_pipeline returns after
        // the sink has closed, so the frames can be read back at once.
        run_pipeline(source + "audioresample ! audio/x-raw,rate=8000,channels=1 ! amrnbenc ! filesink location=\"" +
                     frames.string() + "\"");
        std::ofstream out(file, std::ios::binary);
        out << "#!AMR\n" << std::ifstream(frames, std::ios::binary).rdbuf();
        fs::remove(frames);
        return;
    }
    // An unknown extension stops the test here, before it can go on without its file.
    throw std::runtime_error("no audio type " + extension);
}

void make_burst_file(const fs::path& file, double seconds, double quiet, double burst) {
    constexpr std::uint32_t rate = 48000;
    constexpr std::uint32_t burst_every = 4 * rate;
    // A burst lasts 240 frames, or 5 ms, and one starts every 4 seconds, the first at frame 0.
    constexpr std::uint32_t burst_length = rate / 200;
    const auto frames = static_cast<std::uint32_t>(seconds * rate);
    std::string samples;
    samples.reserve(frames * 4);
    for (std::uint32_t i = 0; i < frames; ++i) {
        const double amplitude = i % burst_every < burst_length ? burst : quiet;
        // Amplitudes run from 0 to 1, where 1 reaches 32767, the largest 16-bit sample.
        const auto value = static_cast<std::int16_t>(std::lround(32767 * amplitude * std::sin(2 * M_PI * 997 * i / rate)));
        // Both channels get the same value, which makes 4 bytes a frame.
        for (int channel = 0; channel < 2; ++channel) samples += little_endian(static_cast<std::uint16_t>(value), 2);
    }
    fs::create_directories(file.parent_path());
    // The first size counts what follows it: 36 bytes of header and the samples. One second has
    // 48000 frames, so it is 192036, and the size after "data" is 192000.
    std::ofstream(file, std::ios::binary) << "RIFF" << little_endian(36 + frames * 4, 4) << "WAVEfmt "
                                          << little_endian(16, 4) << little_endian(1, 2) << little_endian(2, 2)
                                          << little_endian(rate, 4) << little_endian(rate * 4, 4)
                                          << little_endian(4, 2) << little_endian(16, 2) << "data"
                                          << little_endian(frames * 4, 4) << samples;
}

}  // namespace testing_support
