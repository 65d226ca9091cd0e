/*
 * Checks whether the program folder can be used, then fills the engine's lists and starts the
 * engine. Both folder checks return a text when something is wrong and nothing otherwise, leaving
 * the decision to the caller. Loading must come before the engine's start, and
 * korvint::primary_copy must be settled before either, because it decides which copy writes files
 * and starts other programs.
 */
#include "app/startup.h"

#include <QProcess>

#include <algorithm>
#include <cstdio>

#include "engine/settings_file.h"
#include "engine/housekeeping.h"
#include "engine/play_queue.h"
#include "engine/program_volume.h"
#include "korvint/app_identity.h"
#include "korvint/error_log.h"
#include "korvint/file_io.h"
#include "korvint/paths.h"
#include "korvint/single_instance.h"
#include "korvint/text_helpers.h"
#include "korvint/text_store.h"
#include "korvint/updater_list.h"
#include "korvint/updater_start.h"
#include "platform/cp1251.h"
#include "platform/program_folder.h"

namespace app {
namespace {

using platform::cp1251;

// Literals in this source are UTF-8, while the korvint path functions take Windows-1251, so names
// are converted here.
std::string in_program_folder(const std::string& utf8_name) { return korvint::in_exe_folder(cp1251(utf8_name)); }

const korvint::TextList& default_records() {
    static const korvint::TextList records{"?:\\WINDOWS\\Media\\flourish.mid", "?:\\WINDOWS\\Media\\onestop.mid",
                                           "?:\\WINDOWS\\Media\\town.mid"};
    return records;
}

// Starts the restart program without arguments and without a window of its own, when it is there.
void start_restart_program() {
    const std::string path = in_program_folder("Krugovik.exe");
    // QProcess needs the native path, not the Windows-1251 one; an absent file gives none and
    // nothing is started.
    const auto native = korvint::present_file(path);
    if (native) QProcess::startDetached(QString::fromStdString(native->string()), {});
}

}  // namespace

std::optional<std::string> program_folder_problem() {
    if (!korvint::exe_path().empty()) return std::nullopt;
    const std::string folder = platform::executable_path().parent_path().string();
    // Tested first, since a path that Windows-1251 cannot spell would not be helped by adding a
    // drive.
    if (!platform::from_utf8(platform::executable_path().string())) {
        return "Мелодроник не запущен: путь программы в папке " + folder +
               " нельзя записать буквами Windows-1251. Перенесите программу в другую папку.";
    }
    return "Мелодроник не запущен: ни один диск из MELODRONIK_DRIVES не содержит папку программы " + folder +
           ". Добавьте диск, который ее содержит, например Z=/.";
}

std::optional<std::string> unwritable_program_folder_notice() {
    const std::filesystem::path folder = platform::executable_path().parent_path();
    if (korvint::files_can_be_made_in(folder)) return std::nullopt;
    static const std::string pattern = cp1251(
        "Папка программы закрыта для записи: %s.\rПрограмма \"%s\" будет играть музыку, но не сохранит ни настроек, "
        "ни списков песен, ни очереди. Разрешите запись в эту папку и запустите программу снова.");
    // A folder name outside Windows-1251 has no converted form, so the stored folder path stands
    // in for it.
    const std::string name = platform::from_utf8(folder.string()).value_or(korvint::exe_folder());
    const std::string text = korvint::fill_template(pattern, {name, korvint::application_title()});
    // The box takes Windows-1251 with "\r" breaks; the error stream gets the same text as UTF-8
    // with "\n".
    std::string line = platform::to_utf8(text);
    std::replace(line.begin(), line.end(), '\r', '\n');
    std::fprintf(stderr, "%s\n", line.c_str());
    return text;
}

void load_program_lists(engine::Engine& engine) {
    engine::Lists& lists = engine.lists;
    lists.settings.path = engine::settings_file_path();
    // Settings come first because the path of the current list is read from them.
    lists.settings.lines = engine::normalize_settings_file(lists.settings.path, korvint::primary_copy);
    lists.current.path = engine::current_list_path(lists.settings.lines);
    korvint::load_list(lists.current.lines, lists.current.path);
    // The primary copy saves the list even when it was not empty. Other copies write nothing here
    // and may go on with an empty list.
    if (korvint::primary_copy) {
        if (lists.current.lines.empty()) lists.current.lines = default_records();
        korvint::save_list(lists.current.lines, lists.current.path);
    }
    lists.queue.path = in_program_folder("Список песен, ожидающих к воспроизведению.txt");
    korvint::load_list(lists.queue.lines, lists.queue.path);
    lists.recent.path = in_program_folder("Список последних песен.txt");
    korvint::load_list(lists.recent.lines, lists.recent.path);
    engine::restore_sound(engine);
    korvint::register_with_updater();
}

void start_engine(engine::Engine& engine) {
    engine.reset();
    engine::housekeeping_tick(engine);
    // Other copies stop after the reset and the tick, so the helper programs are started and the
    // queue prepared by one copy only.
    if (!korvint::primary_copy) return;
    start_restart_program();
    engine::prepare_queue(engine);
    // This array counts from zero, so index 1 is CheckBox2, whereas setting_check_box(1) names
    // CheckBox1.
    if (engine.options.check_boxes[1]) korvint::start_updater(true);
}

}  // namespace app
