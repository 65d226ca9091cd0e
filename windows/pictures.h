#pragma once
// The player's pictures, drawn by the program itself: the program's name for the mini window, the strip of
// nine player buttons, and the tray icons.
#include <QIcon>
#include <QPixmap>

namespace windows {

// The program's name on a white background (151 x 25); white is cut away around the letters.
QPixmap name_picture();

// Nine 30-pixel buttons side by side (271 x 30): Play, Pause, Stop, Next, Previous, Step, Back,
// StartRecording, Eject.
QPixmap player_picture();

// The tray icons by picture number: 0 the program, 1 to 6 the commands Play, Pause, Stop, Next, start
// of song, previous song, 10 the blink picture.
QIcon tray_picture(int number);

}  // namespace windows
