#pragma once
// The three "photos" of the author, 205 x 256, drawn by the program itself: a music stand of notes, a record
// and a loudspeaker, each with the program's name under it.
#include <QPixmap>

namespace korvint {

constexpr int author_photo_count = 3;

// The photo by number 0 to 2; other numbers count round the three.
QPixmap author_photo(int number);

}  // namespace korvint
