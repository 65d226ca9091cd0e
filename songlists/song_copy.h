#pragma once
// Copying found songs into the root folder of a drive (a flash card, say), whatever folder each came from.
#include <QFuture>

#include <cstddef>
#include <filesystem>
#include <functional>
#include <string>

#include "korvint/text_list.h"

namespace songlists {

// Copies the song of each record into `root`, the root folder of the chosen drive, in place of a file of
// the same name there (`korvint::copy_into_folder` says what is never replaced). Before each song, `status`
// (when given) gets "i / n", with " (не скопировано: k)" once copies have failed. `go_on` (when given) is
// asked after every block written: false ends the copy there, the song being written not copied. The paths
// of the songs that could not be copied; the others are copied whatever fails before them.
korvint::TextList copy_songs_to_drive(const korvint::TextList& records, const std::filesystem::path& root,
                                      const std::function<void(const std::string&)>& status,
                                      const std::function<bool()>& go_on = {});

// The same copy on a worker thread, which also calls `status`: a slow card holds up neither the window nor
// the music. Cancelling the future ends the copy at its next block; its result is the paths not copied.
QFuture<korvint::TextList> copy_songs_in_background(korvint::TextList records, std::filesystem::path root,
                                                    std::function<void(const std::string&)> status);

// Runs after every block written to a drive; tests slow the copy down with it. Empty: nothing runs.
void set_block_written_hook(std::function<void()> hook);

// "Операция копирования выполнена удачно!" or "Не удалось скопировать k песен!".
std::string copy_result_text(std::size_t not_copied);

}  // namespace songlists
