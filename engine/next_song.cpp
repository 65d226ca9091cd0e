#include "engine/next_song.h"

#include <algorithm>

#include "engine/player_state.h"
#include "engine/song_opening.h"
#include "korvint/text_store.h"

namespace engine {
namespace {

// How long before the playing song's end (or before a crossfade begins) the next one is prepared. The
// player takes it over when it has read the playing song to its end, a fraction of a second before that
// end is heard; a few seconds leave the ticks room to prepare it whatever else they do, and the checks are
// still fresh.
constexpr std::int64_t preparation_lead_ms = 5000;
constexpr std::int64_t ms_per_second = 1000;

std::int64_t crossfade_ms(const Engine& engine) { return engine.sound.settings.crossfade * ms_per_second; }

bool plays_on_by_itself(Engine& engine) {
    const std::string state = player_state(engine);
    return state == "Play" || state == ">Play";
}

// The song that should follow the playing one without a gap now, or nothing. The cheap looks come first:
// this runs twenty times a second.
std::string song_to_follow(Engine& engine, std::int64_t position) {
    platform::MediaPlayer& player = engine.player;
    const EngineState& state = engine.state;
    if (player.Length() - position > preparation_lead_ms + crossfade_ms(engine) || player.Mode() != platform::MediaMode::playing ||
        state.fade.down || state.calibration_count > 0 || engine.lists.queue.lines.size() < 2 ||
        !plays_on_by_itself(engine) || !engine.may_work_now()) {
        return {};
    }
    return engine.lists.queue.lines[1];
}

void prepare(Engine& engine, const std::string& song, const std::string& resolved) {
    engine.state.prepared_song = song;
    engine.player.PrepareNext(resolved, song.empty() ? 0 : song_gain(engine, song), crossfade_ms(engine));
}

}  // namespace

void keep_next_song_prepared(Engine& engine, std::int64_t position) {
    const std::string song = song_to_follow(engine, position);
    const std::string& prepared = engine.state.prepared_song;
    if (!song.empty() && song == prepared && allowed_in_list(engine, song)) return;
    if (song.empty()) {
        if (!prepared.empty()) withdraw_next_song(engine);
        return;
    }
    const CheckedSong checked = check_song(engine, song);
    if (checked.check == SongCheck::playable) {
        prepare(engine, song, checked.resolved);
    } else if (!prepared.empty()) {
        withdraw_next_song(engine);
    }
}

std::int64_t crossfade_overlap_ms(const Engine& engine, std::int64_t length) {
    return std::min(crossfade_ms(engine), length / 2);
}

void withdraw_next_song(Engine& engine) { prepare(engine, {}, {}); }

}  // namespace engine
