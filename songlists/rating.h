#pragma once
// The rating of a song: a digit from 1 to 6 as the third flag of its record.
#include <string>

#include "korvint/text_list.h"

namespace songlists {

// Sets the rating of the song of `record` to the chosen digit ('+' means nothing was chosen: the record
// comes back unchanged). The song's line as the list holds it now is rewritten and the list saved; a song
// that is not in the list leaves list and file alone. Returns the record after the rating.
std::string rate_song(korvint::TextList& list, const std::string& list_path, const std::string& record, char chosen);

}  // namespace songlists
