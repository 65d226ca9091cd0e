/*
 * Running copies exchange the player state, positions and a sign of life through one small text
 * file, with the registry holding the state beside it. The free functions build and interpret
 * single lines, while ScratchFile reads and saves the file whole. Its lines_ and seen_ remember
 * the last known lines and whether the file was ever there, so that the primary copy can restore a
 * deleted file and a second copy can notice its loss. A timer drives the heartbeat.
 */
#include "korvint/scratch_file.h"

#include <QCoreApplication>

#include <sys/stat.h>

#include "korvint/conversions.h"
#include "korvint/error_log.h"
#include "korvint/file_io.h"
#include "korvint/known_files.h"
#include "korvint/paths.h"
#include "korvint/registry.h"
#include "korvint/single_instance.h"
#include "korvint/text_helpers.h"
#include "korvint/text_store.h"
#include "platform/clock.h"
#include "platform/cp1251.h"
#include "platform/file_lookups.h"

namespace korvint {
namespace {

constexpr int heartbeat_interval_ms = 1000;
constexpr std::string_view seek_request = "Position=";

const std::string& player_state_key() {
    static const std::string key = "Melodronik";
    return key;
}

}  // namespace

std::string scratch_file_path() { return exe_folder() + platform::cp1251("\\Конфигурация.tmp"); }

void write_scratch_line(const std::string& scratch_path, int index, const std::string& text) {
    write_file_line(scratch_path, index, text, Saving::shared);
}

void write_player_state(const std::string& scratch_path, const std::string& state) {
    // The registry goes first: a reader that finds no request in the scratch line turns to the
    // registry, which must hold the new state by then.
    registry_write(player_state_key(), "MediaPlayerFlags", state);
    write_scratch_line(scratch_path, scratch_state_line, state);
}

std::string seek_request_line(std::int64_t position) { return std::string(seek_request) + std::to_string(position); }

std::optional<std::int64_t> requested_position(const std::string& position_line) {
    if (!contains(position_line, seek_request)) return std::nullopt;
    // A line that contains the nine characters of "Position=" is long enough for substr;
    // "Position=1500" leaves "1500".
    return safe_int(position_line.substr(seek_request.size()));
}

bool is_player_request(const std::string& state) { return !state.empty() && state[0] == '>'; }

std::string player_state_from(const std::string& scratch_state_line, const std::string& registry_value) {
    return is_player_request(scratch_state_line) ? scratch_state_line : registry_value;
}

std::string read_player_state(const std::string& scratch_path) {
    // The registry is read only when the line holds no request, whereas player_state_from needs
    // both values beforehand.
    const std::string line = read_file_line(scratch_path, scratch_state_line);
    return is_player_request(line) ? line : read_player_state_registry();
}

std::string read_player_state_registry() { return registry_read(player_state_key(), "MediaPlayerFlags"); }

// native_ is resolved from path_, so path_ must stay declared before it.
ScratchFile::ScratchFile() : path_(scratch_file_path()), native_(native_path_of(path_)) {
    seen_ = load_list(lines_, path_);
    connect(&timer_, &QTimer::timeout, this, &ScratchFile::heartbeat);
    timer_.start(heartbeat_interval_ms);
}

ScratchFile::~ScratchFile() {
    // Only the primary copy deletes the file, since its absence tells the second copies that the
    // primary has ended.
    if (primary_copy) delete_file(path_);
}

std::string ScratchFile::ReadLine(int index) {
    TextList lines;
    if (!Read(lines)) log_unreadable(path_);
    return get_line(lines, index);
}

void ScratchFile::WriteLine(int index, const std::string& text) {
    TextList lines;
    if (!Read(lines)) {
        log_unreadable(path_);
        // Saving after a failed reading would replace the other lines with blanks.
        return;
    }
    set_line(lines, index, text);
    Save(lines);
}

bool ScratchFile::Read(TextList& lines) {
    if (native_ && remembered_lines(*native_, lines)) {
        lines_ = lines;
        return true;
    }
    lines.clear();
    // The identity is taken before the reading: a change in between makes the next reading read again.
    const auto identity = native_ ? identity_of(*native_) : std::nullopt;
    const auto content = native_ ? read_whole_file(*native_, file_open_attempts) : std::nullopt;
    // lines_ changes only when there is content: for an absent file the caller gets no lines, but
    // the old ones stay ready for write_again_if_deleted.
    if (content) lines = lines_ = split_lines(*content);
    if (content && identity) remember_file(*native_, *identity, lines, *content == join_lines(lines));
    return content || !native_ || !std::filesystem::exists(*native_);
}

std::uint64_t ScratchFile::known_version() {
    return native_ && file_unchanged(*native_) ? remembered_version(*native_) : 0;
}

bool ScratchFile::Save(const TextList& lines) {
    lines_ = lines;
    const bool saved = save_list_at(lines, native_, path_, Saving::shared);
    // Once true, seen_ stays true; a failed first save does not count as having had the file.
    seen_ = seen_ || saved;
    return saved;
}

bool ScratchFile::lost() {
    const auto status = native_ ? platform::file_status(*native_) : std::nullopt;
    const bool present = status && S_ISREG(status->st_mode);
    seen_ = seen_ || present;
    return seen_ && !present;
}

void ScratchFile::write_again_if_deleted() {
    // The order matters: Save runs only for a lost file, and the log entry is made only when the
    // file was really written again.
    if (!primary_copy || !lost() || !Save(lines_)) return;
    static const std::string deleted = platform::cp1251(" был удален и создан заново");
    const std::string line = platform::cp1251("Файл ") + path_ + deleted;
    log_error_hourly(line, line);
}

void ScratchFile::heartbeat() {
    if (!primary_copy || QCoreApplication::closingDown()) return;
    // Must come before WriteLine, which would take the absent file for an empty one and save it
    // with the heartbeat alone, losing the other lines.
    write_again_if_deleted();
    WriteLine(scratch_heartbeat_line, float_text(platform::now()));
}

}  // namespace korvint
