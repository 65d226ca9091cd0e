#pragma once
// The song-list files a folder offers: names with "Список" and "песен" ending in ".txt", then the lists
// of new songs that a folder scan leaves ("Новые yyyy.mm.dd hh.nn.ss.txt"). The play queue, the
// recent-songs list and the CD's lists are among the first kind.
#include <string>

#include "korvint/text_list.h"

namespace songlists {

// The file names (Windows-1251), each kind in name order, letter case ignored in the match.
// Folders, and names that Windows-1251 cannot hold, are left out.
korvint::TextList song_list_files(const std::string& folder);

}  // namespace songlists
