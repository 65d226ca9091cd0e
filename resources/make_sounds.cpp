// Writes the program's own message-box sounds, short chimes of this project's making, as 16-bit mono
// WAV files into the given folder (the program's drive C, WINDOWS\Media). The names are those the
// message box looks for, in both sound sets.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int sample_rate = 22050;
constexpr double pi = 3.14159265358979323846;

struct Note {
    double frequency;  // Hz
    double start;      // seconds
    double length;     // seconds
};

void put16(std::ofstream& out, std::uint16_t value) { out.put(static_cast<char>(value & 0xFF)).put(static_cast<char>(value >> 8)); }
// Low half first, as WAV wants it: 22050 (0x5622) goes out as the bytes 22 56 00 00.
void put32(std::ofstream& out, std::uint32_t value) {
    put16(out, static_cast<std::uint16_t>(value & 0xFFFF));
    put16(out, static_cast<std::uint16_t>(value >> 16));
}

// Soft bell-like tones: a sine with its octave, a quick attack and an exponential decay.
std::vector<std::int16_t> render(const std::vector<Note>& notes, double seconds) {
    std::vector<double> mix(static_cast<size_t>(seconds * sample_rate), 0.0);
    for (const Note& note : notes) {
        const auto first = static_cast<size_t>(note.start * sample_rate);
        for (size_t i = 0; i < static_cast<size_t>(note.length * sample_rate) && first + i < mix.size(); ++i) {
            const double t = static_cast<double>(i) / sample_rate;
            // The attack reaches full level after 5 ms (t * 200 = 1), so a note does not start
            // with a click. The decay is scaled by the note's length: a short or a long one has
            // fallen to e^-6, about 0.25 %, at its end.
            const double envelope = std::min(1.0, t * 200) * std::exp(-t * 6.0 / note.length);
            mix[first + i] += envelope * (0.7 * std::sin(2 * pi * note.frequency * t) +
                                          0.3 * std::sin(4 * pi * note.frequency * t));
        }
    }
    std::vector<std::int16_t> samples;
    // One note peaks at 1 at most (0.7 + 0.3), so two overlapping ones stay within 2 * 0.35 *
    // 32767, about 22937, and fit 16 bits. Three at full strength might not.
    for (double value : mix) samples.push_back(static_cast<std::int16_t>(std::lround(value * 0.35 * 32767)));
    return samples;
}

bool write_wav(const std::string& path, const std::vector<std::int16_t>& samples) {
    std::ofstream out(path, std::ios::binary);
    const auto bytes = static_cast<std::uint32_t>(samples.size() * 2);
    out << "RIFF";
    // The 36 bytes are WAVE (4), the format chunk (8 + 16) and the data chunk's header (8). A
    // sound of 0.8 s has 17640 samples, so 35280 bytes of data and 35316 here.
    put32(out, 36 + bytes);
    out << "WAVEfmt ";
    put32(out, 16);
    put16(out, 1);
    put16(out, 1);
    put32(out, sample_rate);
    put32(out, sample_rate * 2);
    put16(out, 2);
    put16(out, 16);
    out << "data";
    put32(out, bytes);
    for (std::int16_t sample : samples) put16(out, static_cast<std::uint16_t>(sample));
    // A failed open shows here too, since the stream keeps its failure through the writes.
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_sounds FOLDER\n");
        return 2;
    }
    const std::string folder = std::string(argv[1]) + "/";
    const std::vector<Note> critical{{392.0, 0, 0.35}, {311.1, 0.18, 0.5}};
    const std::vector<Note> error{{523.3, 0, 0.3}, {440.0, 0.12, 0.4}};
    const std::vector<Note> notify{{659.3, 0, 0.25}, {880.0, 0.1, 0.35}};
    const std::vector<Note> exclamation{{587.3, 0, 0.3}, {587.3, 0.15, 0.3}};
    // The table holds references, so the note lists above must outlive it; names of both sound
    // sets share one list.
    const struct {
        const char* name;
        const std::vector<Note>& notes;
    } sounds[] = {
        {"Windows Critical Stop.wav", critical}, {"Windows XP - критическая ошибка.wav", critical},
        {"Windows Error.wav", error},            {"Windows XP - ошибка.wav", error},
        {"notify.wav", notify},                  {"Windows Exclamation.wav", exclamation},
        {"Windows XP - восклицание.wav", exclamation},
    };
    for (const auto& sound : sounds) {
        // The first failure ends the run; files written before it stay in the folder.
        if (!write_wav(folder + sound.name, render(sound.notes, 0.8))) {
            std::fprintf(stderr, "cannot write %s\n", sound.name);
            return 1;
        }
    }
    return 0;
}
