#pragma once
// The rating of a song: a digit from 1 to 6 as the third flag of its record.
#include <string>

#include "korvint/text_list.h"

namespace songlists {

// Sets the rating of `record` to the chosen digit ('+' means nothing was chosen: the record comes back
// unchanged). The rewritten record replaces the song's line in the list, which is then saved; a song
// that is not in the list leaves list and file alone. Returns the record after the rating.
std::string rate_song(korvint::TextList& list, const std::string& list_path, const std::string& record, char chosen);

}  // namespace songlists
