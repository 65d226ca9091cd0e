#include "korvint/path_text.h"

#include <QDir>
#include <QFile>

#include "korvint/paths.h"
#include "platform/cp1251.h"

namespace fs = std::filesystem;

namespace korvint {
namespace {

QString from_cp1251(const std::string& text) { return QString::fromStdString(platform::to_utf8(text)); }

bool letter_found_later(const std::string& path) { return path.rfind("?:", 0) == 0; }

// Where a drive path begins in a line: a letter (or "?"), ":\", at the line's start or after a blank or a
// quote.
size_t drive_path_start(const std::string& line) {
    for (size_t at = line.find(":\\", 1); at != std::string::npos; at = line.find(":\\", at + 1)) {
        const size_t start = at - 1;
        const char letter = platform::upper_cp1251(line[start]);
        const bool starts_a_word = start == 0 || line[start - 1] == ' ' || line[start - 1] == '"';
        if (starts_a_word && ((letter >= 'A' && letter <= 'Z') || letter == '?')) return start;
    }
    return std::string::npos;
}

// The drive path of a native path, also when a name in it is one Windows-1251 cannot hold: that name is
// written with "?" for each character the code page lacks, as the folder scan stores it, and the program
// finds the entry again through it when no other entry of its folder reads so. Nothing when no drive holds
// the path.
std::optional<std::string> stored_form(const fs::path& native) {
    std::string rest;
    for (fs::path at = fs::absolute(native).lexically_normal(); !at.empty(); at = at.parent_path()) {
        if (const auto drive_path = platform::drive_table().drive_path(at)) {
            if (rest.empty()) return drive_path;
            return drive_path->ends_with('\\') ? *drive_path + rest : *drive_path + "\\" + rest;
        }
        if (at == at.parent_path()) break;
        const std::string name = platform::from_utf8_lossy(at.filename().string());
        rest = rest.empty() ? name : name + "\\" + rest;
    }
    return std::nullopt;
}

}  // namespace

std::optional<std::string> chosen_path(const QString& native) {
    return stored_form(fs::path(QFile::encodeName(native).toStdString()));
}

QString shown_path(const std::string& path) {
    const std::string located = letter_found_later(path) ? locate_file(path) : path;
    if (letter_found_later(located)) return QString::fromUtf8("…") + from_cp1251(located.substr(2)).replace('\\', '/');
    if (const auto native = native_path_of(located)) return QFile::decodeName(native->c_str());
    return from_cp1251(path);
}

std::string shown_path_text(const std::string& path) {
    return platform::from_utf8_lossy(shown_path(path).toStdString());
}

std::string typed_path(const QString& typed) {
    QString text = typed.trimmed();
    if (text == "~" || text.startsWith("~/")) text = QDir::homePath() + text.mid(1);
    if (text.startsWith('/')) {
        if (auto drive_path = chosen_path(text)) return *drive_path;
    }
    return platform::from_utf8_lossy(text.toStdString());
}

QString shown_line(const std::string& line) {
    const size_t start = drive_path_start(line);
    if (start == std::string::npos) return from_cp1251(line);
    size_t end = line.size();
    const size_t stamp = line.rfind(" (");
    if (line.back() == ')' && stamp != std::string::npos && stamp > start) end = stamp;
    return from_cp1251(line.substr(0, start)) + shown_path(line.substr(start, end - start)) + from_cp1251(line.substr(end));
}

std::string drive_caption(const platform::Drive& drive) {
    const std::string label = drive.label.empty() ? "" : " [" + drive.label + "]";
    return std::string(1, drive.letter) + ": " + platform::from_utf8_lossy(drive.root.string()) + label;
}

}  // namespace korvint
