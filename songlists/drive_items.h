#pragma once
// The drive lists of the song-list window: the drives that can hold a CD or DVD, and the removable ones.
#include <vector>
#include <string>

#include "korvint/text_list.h"
#include "platform/drives.h"

namespace songlists {

// "E:\ [MUSIC]" for a drive with a label, "F:\" for one without, for every drive of the table of one of
// the types, in letter order.
korvint::TextList drive_items(const std::vector<platform::DriveType>& types);

}  // namespace songlists
