#pragma once
// Real audio files made by the tests themselves, with GStreamer's test source and encoders.
#include <filesystem>
#include <string>

namespace testing_support {

// Writes a tone of about `seconds` seconds as a file of the type its extension names: wav, mp3, wma,
// amr, mid (midi and rmi are written as mid), flac, ogg and oga (Vorbis), opus, m4a, aac, wv, aiff, aif.
// No encoder of this system writes ape. An mp3 gets the header that states its length (as most
// encoders write it) only when asked: without it a player learns the length while playing.
void make_audio_file(const std::filesystem::path& file, double seconds, bool mp3_length_header = false);

// A wav file with tags in its INFO list; `tags` as GStreamer's taginject reads them, e.g.
// title=\"Песня\",isrc=\"RUA011900001\" (UTF-8).
void make_tagged_wav(const std::filesystem::path& file, double seconds, const std::string& tags);

// A sine of the given frequency whose peak in each channel is `amplitude` (1 is full scale), at 48 kHz, as a
// 16-bit wav file or (by the extension) an mp3. A stereo sine of 997 Hz peaking at -23 dBFS measures -23 LUFS.
void make_sine_file(const std::filesystem::path& file, double seconds, double frequency, double amplitude, int channels);

// A 997 Hz stereo sine peaking at `quiet` that rises for 5 ms every 4 s to peak at `burst`: a song whose
// true peak is close to its highest sample while its loudness is that of the quiet sine. 16-bit wav at 48 kHz.
void make_burst_file(const std::filesystem::path& file, double seconds, double quiet, double burst);

}  // namespace testing_support
