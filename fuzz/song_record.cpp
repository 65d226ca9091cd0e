// Song records as a list holds them, any bytes in any line: a record's fields written in full form and read
// back are the same fields, rewriting it without a change gives that full form and it stays the same song;
// a song is found by itself, and a line that is none is never found and never rewritten.
#include "fuzz/fuzz_target.h"
#include "korvint/text_store.h"
#include "songlists/song_record.h"

namespace {

bool same_fields(const songlists::SongFields& a, const songlists::SongFields& b) {
    return a.flag1 == b.flag1 && a.flag2 == b.flag2 && a.flag3 == b.flag3 && a.path == b.path && a.size == b.size &&
           a.duration == b.duration;
}

// A line that is a song is found as itself; any other line is no song and is never found.
void check_song(const std::string& line) {
    const bool song = songlists::is_song_record(line);
    fuzz::require(songlists::song_key(line).empty() != song, "a song has a key");
    fuzz::require(songlists::find_song({line}, line) == (song ? 0 : -1), "a song is found as itself");
}

// A song record, written as the program writes them all; any other line is left as it is by a rewrite.
void check_round_trip(const std::string& line) {
    if (!songlists::is_song_record(line)) {
        std::string rewritten = line;
        songlists::rewrite_song(rewritten, {.duration = 1});
        fuzz::require(rewritten == line, "a line that is no record is never rewritten");
        return;
    }
    const songlists::SongFields fields = songlists::split_song(line);
    const std::string written = songlists::format_song(fields);
    fuzz::require(same_fields(songlists::split_song(written), fields), "a record written and read back gives its fields");
    std::string rewritten = line;
    songlists::rewrite_song(rewritten, {});
    fuzz::require(rewritten == written, "a rewrite without change writes the full form");
    fuzz::require(songlists::song_key(written) == songlists::song_key(line), "a written record is the same song");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::silence_dialogs();
    for (const std::string& line : korvint::split_lines(fuzz::text_of(data, size))) {
        check_song(line);
        check_round_trip(line);
    }
    return 0;
}
