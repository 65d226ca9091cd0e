#pragma once
// Where a list build takes its songs from: the folder that the song-list window offers for a list, and the
// checks that keep a scan from replacing a list by mistake (a mistyped folder, one that cannot be read, one
// that holds no song).
#include <string>

#include "korvint/text_list.h"

namespace songlists {

// The deepest folder that holds every song of the list, so that scanning it again loses none of them: a
// drive path without a final "\" (but "C:\" for a drive's root), its drive letter found as the first
// song's is when it is played. Stored paths that differ in letter case only lie in one folder. Empty when
// the list holds no song or no folder holds them all (songs on different drives).
std::string source_folder_of(const korvint::TextList& list);

// Why the folder cannot be scanned: the message to show when it does not exist (or is no folder) or
// cannot be read; empty when it can be scanned.
std::string unscannable_folder(const std::string& folder);

// The message for a scan that found no song in the folder: the list is left as it is.
std::string no_songs_in(const std::string& folder);

}  // namespace songlists
