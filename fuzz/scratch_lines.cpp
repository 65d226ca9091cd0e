// The lines of the scratch file that other copies and other programs write: a heartbeat reads as a finite
// date-time number that is written and read back unchanged; a line with a command is taken as the player
// state and any other line leaves the registry's; a seek request gives the position it was written with,
// and a line without one asks for none; the song's length and position read back as numbers.
#include <cmath>

#include "fuzz/fuzz_target.h"
#include "korvint/conversions.h"
#include "korvint/scratch_file.h"
#include "korvint/text_store.h"

namespace {

void check_heartbeat(const std::string& line) {
    const double heartbeat = korvint::safe_float(line);
    fuzz::require(std::isfinite(heartbeat), "a heartbeat is finite");
    const std::string written = korvint::float_text(heartbeat);
    fuzz::require(korvint::float_text(korvint::safe_float(written)) == written, "a heartbeat reads back");
}

void check_state(const std::string& line) {
    const std::string registry_value = "Play";
    const std::string state = korvint::player_state_from(line, registry_value);
    fuzz::require(state == (korvint::is_player_request(line) ? line : registry_value), "a command is the state");
}

void check_number(const std::string& line) {
    const std::int64_t value = korvint::safe_int(line);
    fuzz::require(korvint::safe_int(std::to_string(value)) == value, "a number reads back");
}

void check_seek(const std::string& line) {
    const std::optional<std::int64_t> position = korvint::requested_position(line);
    fuzz::require(position.has_value() == (line.find("Position=") != std::string::npos), "a request is a request");
    if (position) {
        fuzz::require(korvint::requested_position(korvint::seek_request_line(*position)) == position,
                      "a seek request reads back");
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::silence_dialogs();
    const korvint::TextList lines = korvint::split_lines(fuzz::text_of(data, size));
    check_heartbeat(korvint::get_line(lines, korvint::scratch_heartbeat_line));
    check_state(korvint::get_line(lines, korvint::scratch_state_line));
    check_number(korvint::get_line(lines, korvint::scratch_length_line));
    check_seek(korvint::get_line(lines, korvint::scratch_position_line));
    check_number(korvint::get_line(lines, korvint::scratch_cd_line));
    return 0;
}
