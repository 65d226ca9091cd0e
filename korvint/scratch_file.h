#pragma once
// The scratch file "Конфигурация.tmp" that running copies share. Lines: 1 the primary copy's heartbeat
// (a date-time number), 2 the player state, 3 the song's length in ms, 4 its position in ms or a seek
// request "Position=...", 5 "1" while the primary copy plays a CD.
#include <QObject>
#include <QTimer>

#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>

#include "korvint/text_list.h"

namespace korvint {

// The lines of the scratch file, as indexes of the line operations.
constexpr int scratch_heartbeat_line = 0;
constexpr int scratch_state_line = 1;
constexpr int scratch_length_line = 2;
constexpr int scratch_position_line = 3;
constexpr int scratch_cd_line = 4;

// The program folder's "Конфигурация.tmp".
std::string scratch_file_path();

// Replaces one line of the scratch file. It is rewritten many times a second and worthless after a crash, so
// it is replaced for the other copies without waiting for the disk (Saving::shared).
void write_scratch_line(const std::string& scratch_path, int index, const std::string& text);

// A seek request for line 4: "Position=" and the position in ms.
std::string seek_request_line(std::int64_t position);
// The position that line 4 asks for, nothing when the line holds no "Position=". The number is read from the
// line's tenth character on, where the request puts it.
std::optional<std::int64_t> requested_position(const std::string& position_line);

// The player state ("Play", "Pause", "Stop", "StartRecording") or a request (">" and a command name) goes
// to the registry value MediaPlayerFlags and to line 2 of the scratch file.
void write_player_state(const std::string& scratch_path, const std::string& state);
// True for a request: ">" and a command name, waiting for the primary copy.
bool is_player_request(const std::string& state);
// The player state from line 2 of the scratch file and the registry value: the line when it holds a
// request, the registry value otherwise.
std::string player_state_from(const std::string& scratch_state_line, const std::string& registry_value);
// The player state as the files and the registry hold it now.
std::string read_player_state(const std::string& scratch_path);
// The registry value alone.
std::string read_player_state_registry();

// The scratch file object: one per program. In the primary copy it writes the heartbeat every second and
// deletes the file when it is destroyed; second copies only read and write single lines.
class ScratchFile : public QObject {
    Q_OBJECT
public:
    ScratchFile();
    ~ScratchFile() override;

    const std::string& path() const { return path_; }
    // Reload the file, then read or replace one line (0 for line 1).
    std::string ReadLine(int index);
    void WriteLine(int index, const std::string& text);

    // Reads the whole file from its place resolved once (the ticks read it many times a second); true when
    // it was read or is absent (no lines), false when it is there but cannot be read. A file that still has
    // the identity it had when this program last read or wrote it is not read again: its lines are known.
    bool Read(TextList& lines);
    // A number that stays the same while the file holds the lines this copy last read or wrote; 0 when its
    // identity changed since, and it may hold others.
    std::uint64_t known_version();
    // Replaces the whole file at that place, as write_scratch_line does; false when it could not be written.
    bool Save(const TextList& lines);

    // True when the file that this copy has seen or written is no longer there: the primary copy has ended, or
    // somebody deleted it. A copy that never had one, in a program folder where it cannot be made, has
    // lost nothing and plays on.
    bool lost();
    // The primary copy's own file, deleted by somebody else (a clean-up of "*.tmp" files), is written again at
    // once with the lines last read or written, and the error log says so (once an hour at most): the
    // primary copy plays on. To a second copy a file gone means that the primary copy has ended.
    void write_again_if_deleted();

private:
    void heartbeat();

    std::string path_;
    // Where the file lies, resolved once: lost() looks there at every playback tick.
    std::optional<std::filesystem::path> native_;
    TextList lines_;  // the lines last read or written: what a deleted file is written again with
    QTimer timer_;
    bool seen_ = false;
};

}  // namespace korvint
