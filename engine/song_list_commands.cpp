/*
 * Carries out list and queue changes in memory and on file, then lets a player command or a
 * restarted timetable act on them. Each change of list ends in set_current_list, whose callers set
 * cd_mode first, since it decides whether the setting is rewritten. The song now playing stands at
 * index 0 of the queue, and insertions are placed around it.
 */
#include "engine/song_list_commands.h"

#include "engine/housekeeping.h"
#include "engine/settings_file.h"
#include "engine/timetable.h"
#include "korvint/error_log.h"
#include "korvint/path_text.h"
#include "korvint/paths.h"
#include "korvint/text_helpers.h"
#include "korvint/text_store.h"
#include "platform/cp1251.h"

namespace engine {
namespace {

using platform::cp1251;


// A name whose second character is no ":" is a file of the program folder.
std::string full_list_path(const std::string& name) {
    if (name.size() >= 2 && name[1] != ':') return korvint::in_exe_folder(name);
    return name;
}

// Queue changes of the window reach the file only outside CD mode: there the playback tick takes the CD
// queue from its file again at every song end.
void save_queue(Engine& engine) {
    if (!engine.state.cd_mode) korvint::save_list(engine.lists.queue.lines, engine.lists.queue.path);
}

}  // namespace

void set_current_list(Engine& engine, const std::string& name) {
    const std::string path = full_list_path(name);
    if (path == engine.lists.current.path) return;
    engine.lists.current.path = path;
    // The mark belonged to the old path's file; zero keeps the new file from passing as already
    // read.
    engine.lists.current_in_step = 0;
    korvint::TextList& settings = engine.lists.settings.lines;
    // In CD mode the setting goes on naming the normal list, which end_cd_listening reads to find
    // its way back.
    if (!engine.state.cd_mode) korvint::write_entry(settings, setting_song_list_file().key, korvint::file_name_of(path));
    korvint::write_entry(settings, setting_position().key, "0");
    engine.lists.queue.lines.clear();
    save_settings(settings, engine.lists.settings.path);
    korvint::save_list(engine.lists.queue.lines, engine.lists.queue.path);
    engine.hint1.show(cp1251("Выбор списка песен: ") + korvint::file_name_of(path), engine.options.mini_window_on());
    engine.hint2.visible = false;
    give_player_command(engine, command_next);
    housekeeping_tick(engine);
}

bool open_current_list(Engine& engine, const std::string& name) {
    const bool was_cd = engine.state.cd_mode;
    engine.state.cd_mode = false;
    // When CD mode was on, queue.path still names the CD queue here, so the emptied queue is saved
    // there and the normal queue's file keeps its songs. Switching the path earlier would empty
    // that file.
    set_current_list(engine, name);
    if (was_cd) {
        korvint::delete_file(cd_list_path());
        korvint::delete_file(cd_queue_path());
    }
    engine.lists.queue.path = queue_path();
    return was_cd;
}

void start_cd_listening(Engine& engine, const korvint::TextList& disc_songs) {
    korvint::save_list(disc_songs, cd_list_path());
    ListFile& queue = engine.lists.queue;
    // A queue of A, B becomes A, A, B. It must be saved under the normal path before the path
    // changes, because set_current_list then clears the lines in memory.
    korvint::insert_line(queue.lines, 0, korvint::get_line(queue.lines, 0));
    korvint::save_list(queue.lines, queue.path);
    queue.path = cd_queue_path();
    engine.state.cd_mode = true;
    set_current_list(engine, cd_list_path());
}

void end_cd_listening(Engine& engine) {
    open_current_list(engine, read_setting(engine.lists.settings.lines, setting_song_list_file()));
}

void play_song_now(Engine& engine, const std::string& path) {
    korvint::TextList& queue = engine.lists.queue.lines;
    korvint::TextList& recent = engine.lists.recent.lines;
    // Both lines go in at index 0, so the second ends up first: with A playing, B next, R last
    // finished and P chosen, the queue becomes R, P, A, B.
    korvint::insert_line(queue, 0, path);
    korvint::insert_line(queue, 0, korvint::get_line(recent, 0));
    save_queue(engine);
    // R now stands in the queue and comes back to this list through the "Next"; left here, it
    // would be listed twice.
    korvint::delete_line(recent, 0);
    korvint::save_list(recent, engine.lists.recent.path);
    engine.state.direction_word = cp1251("выбранной");
    give_player_command(engine, command_next);
    restart_timetable(engine);
}

void queue_song_next(Engine& engine, const std::string& path) {
    korvint::insert_line(engine.lists.queue.lines, 1, path);
    save_queue(engine);
    restart_timetable(engine);
}

void add_new_song(Engine& engine, const std::string& chosen) {
    // Also guards the substr(1) below, which throws on an empty string.
    if (chosen.empty()) return;
    // The "?" takes the place of the drive letter: D:\a.mp3 and E:\a.mp3 both become ?:\a.mp3, so
    // the second is refused as already listed.
    const std::string stored = "?" + chosen.substr(1);
    // Taken from the file first, so that the search sees lines added elsewhere and the save does
    // not drop them.
    engine.lists.follow_current_file();
    if (engine.lists.find_current(stored) >= 0) {
        static const std::string refused = cp1251("Невозможно добавить файл:%s%s.%sПоскольку этот файл имеется в списке.");
        korvint::show_notice(korvint::fill_template(refused, {"\r", korvint::shown_path_text(chosen), "\r"}));
        return;
    }
    engine.lists.current.lines.push_back(stored + ":>" + std::to_string(korvint::file_size_of(chosen)));
    engine.lists.save_current();
}

void recompute_all_durations(Engine& engine) {
    engine.state.recompute_all = true;
    restart_timetable(engine);
}

}  // namespace engine
