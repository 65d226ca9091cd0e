#pragma once
// The audio files the player takes, by extension: one table for the folder scan (and so CD listening) and
// the file dialog that adds a song.
#include <string>
#include <string_view>
#include <vector>

namespace songlists {

// mid, midi, wav, mp3, wma, amr, rmi, then the types of today's music folders: flac, ogg, oga, opus, m4a,
// aac, ape, wv, aiff, aif. Lower case, without the dot.
const std::vector<std::string_view>& audio_extensions();

// True for a name with one of the audio extensions, in any letter case and nothing after it
// ("song.mp3.bak" is none).
bool is_audio_name(const std::string& file_name);

// The file dialog's filter of audio files: "Файл аудио (*.mid; *.midi; ...)|*.mid; *.midi; ...".
std::string audio_file_filter();

}  // namespace songlists
