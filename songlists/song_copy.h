#pragma once
// Copying found songs into the root folder of a drive (a flash card, say), whatever folder each came from.
#include <cstddef>
#include <functional>
#include <string>

#include "korvint/text_list.h"

namespace songlists {

// Copies the song of each record to the drive's root, replacing a file of the same name there. Before each
// song, `status` (when given) gets "i / n", with " (не скопировано: k)" once copies have failed. The
// paths of the songs that could not be copied; the others are copied whatever fails before them.
korvint::TextList copy_songs_to_drive(const korvint::TextList& records, char letter,
                                      const std::function<void(const std::string&)>& status);

// "Операция копирования выполнена удачно!" or "Не удалось скопировать k песен!".
std::string copy_result_text(std::size_t not_copied);

}  // namespace songlists
