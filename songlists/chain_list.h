#pragma once
// The song list of a chain of shops, as a shop takes it into its own current list. The head office keeps
// the chain's songs in the chain folder "Сеть", which every shop receives; a shop reaches that folder as
// "Сеть" in its program folder. The chain's list names its songs either as "?:\Сеть\…" (the drive letter
// still to be found) or relative to the chain folder ("Музыка\a.mp3", a bare path with or without ":>"
// size "|" duration); in the shop both become paths under the shop's own chain folder, so that each shop
// finds the files wherever its chain folder lies. Songs on other drives keep their paths.
#include <optional>
#include <string>

#include "korvint/text_list.h"

namespace songlists {

// The shop's record for a line of the chain's list; nothing for a line that names no song (blank, junk,
// a path that climbs out of the chain folder with "..").
std::optional<std::string> chain_record_in_shop(const std::string& line, const std::string& shop_chain_folder);

// The shop's current list after a change of the chain's list: the chain's songs in the chain's order, each
// song the shop's list holds too with the shop's flags (permission, presence, rating by the greater) and
// duration, carried by the list synchronization; songs the chain no longer holds are gone. Nothing when
// the chain's list holds no song at all: a damaged or emptied list never empties a shop.
std::optional<korvint::TextList> merge_chain_list(const korvint::TextList& chain, const korvint::TextList& shop,
                                                  const std::string& shop_chain_folder);

}  // namespace songlists
