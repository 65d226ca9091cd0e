/*
 * Runs the main window's question dialogs and puts the answers where they are needed: settings go
 * into the settings lines and their file, a calibration into the engine's state, a characteristic
 * into a text file beside the program. An empty answer ends a dialog with nothing changed.
 * Literals are UTF-8 here and pass through cp1251 before they join the strings of the engine and
 * the dialogs.
 */
#include "windows/main_commands.h"

#include "engine/settings_file.h"
#include "engine/housekeeping.h"
#include "engine/player_state.h"
#include "korvint/app_identity.h"
#include "korvint/conversions.h"
#include "korvint/date_time_text.h"
#include "korvint/error_log.h"
#include "korvint/input_dialog.h"
#include "korvint/paths.h"
#include "korvint/pin_lock.h"
#include "korvint/scratch_file.h"
#include "korvint/text_helpers.h"
#include "korvint/text_store.h"
#include "platform/cp1251.h"

namespace windows {
namespace {

using platform::cp1251;

std::string setting_value(const engine::Engine& engine, const engine::Setting& setting) {
    return engine::read_setting(engine.lists.settings.lines, setting);
}

// The entry is changed in memory first and the same lines are then saved, so memory and file
// agree. engine.options is not touched here.
void store_setting(engine::Engine& engine, const engine::Setting& setting, const std::string& value) {
    korvint::write_entry(engine.lists.settings.lines, setting.key, value);
    engine::save_settings(engine.lists.settings.lines, engine.lists.settings.path);
}

// "Вы ввели 9 песен.\r..." and the like: the answer with the word that agrees with it.
std::string entered(const std::string& answer, const char* utf8_rest) {
    static const std::string pattern = cp1251("Вы ввели %s\r");
    // The word forms stand in the order one, few, many: 1 takes the first, 3 the second, 9 the
    // third.
    return korvint::fill_template(pattern, {korvint::count_words_of_text(answer, cp1251("песню."), cp1251("песни."),
                                                                         cp1251("песен."))}) +
           cp1251(utf8_rest);
}

// A code of 14 digits made from this moment: the lock of a calibration, told to nobody.
std::string calibration_code() {
    // Four digits of the year and five fields of two digits make the 14.
    const QDateTime moment = platform::from_date_time(platform::now());
    return moment.toString("yyyyMMddhhmmss").toStdString();
}

}  // namespace

void delay_dialog(engine::Engine& engine) {
    const std::string current = setting_value(engine, engine::setting_delay());
    const std::string prompt = cp1251("Введите задержку воспроизведения при запуске программы.\rТекущая задержка: ") +
                               korvint::count_words_of_text(current, cp1251("секунда."), cp1251("секунды."),
                                                            cp1251("секунд."));
    const std::string answer = korvint::input_text("", prompt);
    if (!answer.empty()) store_setting(engine, engine::setting_delay(), answer);
}

void song_count_dialog(engine::Engine& engine) {
    for (;;) {
        // count_words takes the number between the second and third word form, while
        // count_words_of_text takes its text first.
        const std::string prompt =
            cp1251("Введите количество песен, выводимых в расписании запуска песен.\rТекущее количество: ") +
            korvint::count_words(cp1251("песня."), cp1251("песни."), engine.options.song_count_read, cp1251("песен."));
        const std::string answer = korvint::input_text("", prompt);
        if (answer.empty()) return;
        // The text is stored as typed; the parsed number serves the test alone. 10 is accepted,
        // while 9 brings the notice and then the question again.
        if (korvint::safe_int(answer) >= 10) return store_setting(engine, engine::setting_song_count(), answer);
        korvint::show_notice(entered(answer, "Необходимо ввести не менее 10 песен!"));
    }
}

bool calibration_dialog(engine::Engine& engine) {
    static const std::string pattern = cp1251(
        "Эта функция предназначена для корректировки времени в расписании запуска песен. Она будет рассчитывать "
        "среднее время на открытие музыкального файла и ее воспроизведение. Его текущее значение составляет: %d "
        "мс.\r\rВведите количество песен (от 10 до 50) для расчета времени загрузки песен.\rПомните! Для расчета "
        "программа заблокируется на некоторое время!");
    for (;;) {
        const std::string answer =
            korvint::input_text("", korvint::fill_template(pattern, {std::to_string(engine.options.load_time)}));
        if (answer.empty()) return false;
        const std::int64_t count = korvint::safe_int(answer);
        if (count < 10 || count > 50) {
            korvint::show_notice(entered(answer, "Необходимо ввести от 10 до 50 песен!"));
            continue;
        }
        // The count is known to lie between 10 and 50 before it is narrowed to int and used as a
        // size. The state is filled before write_state and the tick run: a count of 10 gives 11
        // empty items and the index -1, just before the first item.
        engine.state.calibration_count = static_cast<int>(count);
        engine.state.calibration_items.assign(static_cast<size_t>(count) + 1, {});
        engine.state.calibration_index = -1;
        engine::write_state(engine, ">Play");
        engine::housekeeping_tick(engine);
        // While lock_pin is not empty, the main window answers tray messages with the locked
        // notice.
        korvint::lock_pin = calibration_code();
        return true;
    }
}

void characteristic_dialog(engine::Engine& engine) {
    // The song is the first line of the queue. The prompt shows its file name, but the text file
    // receives the whole line.
    const std::string current = korvint::get_line(engine.lists.queue.lines, 0);
    static const std::string pattern = cp1251("Охарактеризуйте песню:%s%s");
    const std::string answer =
        korvint::input_text(korvint::application_title() + cp1251(": Характеристика песни"),
                            korvint::fill_template(pattern, {"\r", korvint::file_name_of(current)}));
    if (answer.empty()) return;
    korvint::append_file_line(korvint::exe_folder() + cp1251("\\Характеристика песни.txt"),
                              answer + ": " + current);
}

bool lock_command() {
    static const std::string pattern = cp1251("Для разблокировки нажмите на иконку программы \"%s\"");
    return korvint::lock_program(korvint::fill_template(pattern, {korvint::application_title()}));
}

}  // namespace windows
