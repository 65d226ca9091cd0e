// Writes the program's three default tunes, short melodies of this project's making, as standard MIDI
// files into the given folder (the program's drive C, WINDOWS\Media): flourish.mid, onestop.mid, town.mid.
#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr int ticks_per_quarter = 96;

struct Note {
    int pitch;   // MIDI note number; 0 is a rest
    int length;  // in ticks
};

void put_variable_length(std::string& out, unsigned value) {
    std::string bytes(1, static_cast<char>(value & 0x7F));
    for (value >>= 7; value; value >>= 7) bytes.insert(bytes.begin(), static_cast<char>((value & 0x7F) | 0x80));
    out += bytes;
}

std::string big_endian(unsigned value, int bytes) {
    std::string out;
    for (int i = bytes - 1; i >= 0; --i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
    return out;
}

bool write_tune(const std::string& path, int program, int tempo_bpm, const std::vector<Note>& melody) {
    std::string track;
    const unsigned microseconds_per_quarter = 60000000u / static_cast<unsigned>(tempo_bpm);
    track += std::string("\x00\xFF\x51\x03", 4) + big_endian(microseconds_per_quarter, 3);
    track += std::string("\x00\xC0", 2) + static_cast<char>(program);
    unsigned pending_rest = 0;
    for (const Note& note : melody) {
        if (note.pitch == 0) {
            pending_rest += static_cast<unsigned>(note.length);
            continue;
        }
        put_variable_length(track, pending_rest);
        track += std::string("\x90", 1) + static_cast<char>(note.pitch) + static_cast<char>(96);
        put_variable_length(track, static_cast<unsigned>(note.length));
        track += std::string("\x80", 1) + static_cast<char>(note.pitch) + static_cast<char>(0);
        pending_rest = 0;
    }
    put_variable_length(track, pending_rest);
    track += std::string("\xFF\x2F\x00", 3);
    std::ofstream out(path, std::ios::binary);
    out << "MThd" << big_endian(6, 4) << big_endian(0, 2) << big_endian(1, 2) << big_endian(ticks_per_quarter, 2);
    out << "MTrk" << big_endian(static_cast<unsigned>(track.size()), 4) << track;
    return static_cast<bool>(out);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_tunes FOLDER\n");
        return 2;
    }
    const std::string folder = std::string(argv[1]) + "/";
    constexpr int q = ticks_per_quarter;
    // A rising fanfare on a brass voice and its falling answer. Every tune lasts more than five seconds,
    // so that none of them counts as a short song.
    const std::vector<Note> flourish{{60, q / 2}, {64, q / 2}, {67, q / 2}, {72, q},      {0, q / 4},
                                     {67, q / 2}, {72, q / 2}, {76, q * 2}, {72, q / 2}, {67, q / 2},
                                     {64, q / 2}, {60, q},     {0, q / 4},  {64, q / 2}, {67, q / 2},
                                     {60, q * 3}};
    // A walking tune on the piano, once round.
    const std::vector<Note> onestop{{62, q}, {65, q}, {69, q}, {67, q / 2}, {65, q / 2}, {64, q},
                                    {62, q}, {57, q}, {62, q * 2}};
    // A gentle waltz on the vibraphone.
    const std::vector<Note> town{{67, q}, {72, q}, {76, q}, {74, q * 2}, {71, q}, {72, q}, {69, q},
                                 {67, q}, {65, q}, {64, q * 3}};
    const bool written = write_tune(folder + "flourish.mid", 56, 132, flourish) &&
                         write_tune(folder + "onestop.mid", 0, 92, onestop) &&
                         write_tune(folder + "town.mid", 11, 120, town);
    if (!written) std::fprintf(stderr, "cannot write the tunes into %s\n", folder.c_str());
    return written ? 0 : 1;
}
