#include "engine/chain_follow.h"

#include <algorithm>

#include "engine/timetable.h"
#include "korvint/error_log.h"
#include "korvint/paths.h"
#include "korvint/single_instance.h"
#include "korvint/text_store.h"
#include "platform/cp1251.h"
#include "songlists/chain_list.h"

namespace engine {
namespace {

using platform::cp1251;

// True once at the tick after the file's identity stopped changing, for each version of it.
bool settled(ChainFileWatch& watch, const std::string& path) {
    const auto native = korvint::native_path_of(path);
    const auto identity = native ? korvint::identity_within_tick(*native) : std::nullopt;
    if (identity != watch.seen) {
        watch.seen = identity;
        return false;
    }
    if (!identity || identity == watch.taken) return false;
    watch.taken = identity;
    return true;
}

void log_refused(const std::string& path) {
    const std::string step = korvint::error_text;
    korvint::error_text = cp1251("Список песен сети не принят, в нем нет ни одной песни: ") + path;
    korvint::log_error(false);
    korvint::error_text = step;
}

// The queue keeps its head, the playing song, and loses the songs the current list no longer holds.
void cut_queue(Engine& engine) {
    korvint::TextList& queue = engine.lists.queue.lines;
    if (queue.empty()) return;
    const auto gone = std::remove_if(queue.begin() + 1, queue.end(),
                                     [&](const std::string& path) { return engine.lists.find_current(path) < 0; });
    engine.state.current_index = engine.lists.find_current(queue[0]);
    if (gone == queue.end()) return;
    queue.erase(gone, queue.end());
    korvint::save_list(queue, engine.lists.queue.path);
}

void take_chain_list(Engine& engine, const std::string& path) {
    korvint::TextList chain;
    if (!korvint::load_list(chain, path)) return;  // an unreadable file is logged by the reading
    engine.lists.follow_current_file();
    auto merged = songlists::merge_chain_list(chain, engine.lists.current.lines, chain_folder());
    if (!merged) {
        log_refused(path);
        return;
    }
    if (*merged == engine.lists.current.lines) return;
    engine.lists.current.lines = std::move(*merged);
    engine.lists.save_current();
    cut_queue(engine);
    if (korvint::primary_copy) restart_timetable(engine);  // the forecast of the queue as it now stands
}

void take_chain_schedule(const std::string& path) {
    if (korvint::file_present(korvint::in_exe_folder(cp1251("Свой график работы.txt")))) return;
    korvint::TextList schedule;
    if (korvint::load_list(schedule, path)) korvint::save_list(schedule, korvint::in_exe_folder(cp1251("График работы.txt")));
}

}  // namespace

std::string chain_folder() {
    static const std::string name = cp1251("Сеть");
    return korvint::in_exe_folder(name);
}

void follow_chain(Engine& engine) {
    // The CD's own list is current while a disc is listened to; the chain's change waits for its end.
    if (engine.state.cd_mode) return;
    // Converted once: this runs twice a second all day.
    static const std::string list_name = cp1251("\\Список песен.txt");
    static const std::string schedule_name = cp1251("\\График работы.txt");
    const std::string folder = chain_folder();
    if (settled(engine.chain.list, folder + list_name)) take_chain_list(engine, folder + list_name);
    if (settled(engine.chain.schedule, folder + schedule_name)) take_chain_schedule(folder + schedule_name);
}

}  // namespace engine
