#pragma once
// A shop of a chain follows the files its chain folder receives. A program folder belongs to a chain when
// it holds "Сеть", the chain folder (a folder, or a link to the folder that the exchange of files keeps in
// step with the head office). At every housekeeping tick of the primary copy the chain's song list
// "Сеть\Список песен.txt" and schedule "Сеть\График работы.txt" are each looked at once, by identity only:
// nothing is read while they stand unchanged, and a changed file is read only after its identity stood
// still for one tick.
//   - The chain's list is merged into the current list (songlists/chain_list.h); songs it no longer holds
//     leave the play queue too, all but the playing song, which plays on. A list that holds no song leaves
//     the current list as it is, with one line in the error log.
//   - The chain's schedule replaces "График работы.txt", unless the program folder holds the file
//     "Свой график работы.txt": then the shop keeps its own work hours.
// Other files of the chain folder (the exchange's conflict copies "*.sync-conflict-*" among them) are
// never read.
#include <string>

#include "engine/engine.h"

namespace engine {

void follow_chain(Engine& engine);

// The chain folder of this program folder, a drive path.
std::string chain_folder();

}  // namespace engine
