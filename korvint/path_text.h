#pragma once
// What a person reads and types for a path. Inside the program and in its files a path has the drive form
// ("Z:\home\me\Music"); a window shows its native form ("/home/me/Music") and takes either form, or a path
// in the home folder written with "~". These are the only conversions a window makes.
#include <QString>

#include <optional>
#include <string>

#include "platform/drives.h"

namespace korvint {

// The native form of a drive path (Windows-1251), for showing. A stored path whose drive letter is still to
// be found ("?:\Music\a.mp3") is shown where its file is found; when no drive holds the file, as
// "…/Music/a.mp3": the drive is unknown, the rest is not. A text that names no drive of the table is shown
// as it is.
QString shown_path(const std::string& path);
// The same in Windows-1251, for a message that names the path; a character the code page lacks becomes "?".
std::string shown_path_text(const std::string& path);

// The drive path of what a person typed: a native path ("/home/me/Music"), one in the home folder ("~",
// "~/Music") or a drive path ("Z:\home\me\Music"), blanks around it left out. A native path that no drive
// holds, or that names something Windows-1251 cannot write, and any other text stay as typed (each
// character the code page lacks becoming "?"), so that the check of the path names what was typed.
std::string typed_path(const QString& text);

// The drive path of a file or folder a person picked in a chooser (a native path), nothing when no drive
// holds it. A name in it that Windows-1251 cannot hold is kept with "?" for each character the code page
// lacks, as the folder scan keeps it, so that such a song can still be added and played.
std::optional<std::string> chosen_path(const QString& native);

// A line of the error log with the drive path in it shown in native form. The path runs to the end of the
// line, or to the date and time in brackets that end a logged line.
QString shown_line(const std::string& line);

// A drive as a person knows it: its letter, where it is mounted, and its label when it has one
// ("E: /media/me/MUSIC [MUSIC]", "Z: /"), Windows-1251.
std::string drive_caption(const platform::Drive& drive);

}  // namespace korvint
