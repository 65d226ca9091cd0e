#pragma once
// The 32 x 32 pictures of the message box kinds, drawn by the program itself.
#include <QPixmap>

namespace korvint {

// 0 critical error (red disc, white cross), 1 error (yellow triangle, "!"), 2 information (balloon, "i"),
// 3 question (balloon, "?"); an empty picture for every other kind.
QPixmap kind_picture(int kind);

}  // namespace korvint
