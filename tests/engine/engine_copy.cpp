// One running copy of the engine for the two-copy test: starts the library against the given program
// folder, loads the lists from it, plays with the real player and the program's timers, and prints what
// its mini window shows. Arguments: native program folder, milliseconds to run, milliseconds after which
// to give the "Next" command (0: never).
#include <QCoreApplication>
#include <QTimer>

#include <cstdio>
#include <string>

#include "engine/engine.h"
#include "engine/housekeeping.h"
#include "engine/tick_driver.h"
#include "korvint/library_startup.h"
#include "korvint/paths.h"
#include "korvint/registry.h"
#include "korvint/scratch_file.h"
#include "korvint/single_instance.h"
#include "korvint/text_store.h"
#include "platform/cp1251.h"
#include "platform/gst_measuring_player.h"
#include "platform/gst_media_player.h"
#include "platform/program_folder.h"

using platform::cp1251;

namespace {

void load(engine::ListFile& list, const std::string& name) {
    list.path = korvint::exe_folder() + "\\" + cp1251(name);
    korvint::load_list(list.lines, list.path);
}

void print_status(const engine::Engine& engine, int at_ms) {
    std::printf("at=%d primary=%d song=%s times=%s label1=%s\n", at_ms, korvint::primary_copy ? 1 : 0,
                engine.mini.song_name.c_str(), engine.mini.times_line.c_str(),
                platform::to_utf8(engine.texts.label1).c_str());
    std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) return 2;
    QCoreApplication application(argc, argv);
    const std::string folder = argv[1];
    const int run_ms = std::stoi(argv[2]);
    const int next_at_ms = std::stoi(argv[3]);
    korvint::place_registry_store(folder + "/registry");
    platform::set_executable_path(folder + "/engine_copy");
    korvint::start_library();
    korvint::ScratchFile scratch;
    platform::GstMediaPlayer player;
    platform::GstMeasuringPlayer measuring;
    engine::Engine engine(player, measuring, [] { return true; });
    engine.scratch = &scratch;
    load(engine.lists.settings, "Программа.ini");
    load(engine.lists.current, "Список песен.txt");
    load(engine.lists.queue, "Список песен, ожидающих к воспроизведению.txt");
    load(engine.lists.recent, "Список последних песен.txt");
    engine.options.mode = engine::PlayMode::none;
    engine.started = true;
    // As the start delay window does when it starts playing.
    if (korvint::primary_copy) korvint::write_player_state(scratch.path(), "Play");
    engine::TickDriver driver(engine);
    driver.start_playback();
    QTimer::singleShot(run_ms / 3, &application, [&] { print_status(engine, run_ms / 3); });
    if (next_at_ms > 0) {
        QTimer::singleShot(next_at_ms, &application, [&] { engine::give_player_command(engine, engine::command_next); });
    }
    QTimer::singleShot(run_ms, &application, [&] {
        print_status(engine, run_ms);
        QCoreApplication::quit();
    });
    return application.exec();
}
