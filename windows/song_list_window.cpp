/*
 * Lets the user search, edit, build, copy and play song lists from one modal dialog. A chosen list
 * is loaded into working_, and search() puts the matches into found_records_ and found_names_,
 * which correspond row for row. Commands on a found song start from its record there, and changes
 * to the list go through working_ to the file at shown_path_. Long work and questions let other
 * events in, so shown_path_ and working_version_ tell resumed code whether its list is still the
 * same. Builds advance by timer ticks, and copying runs in the background under copying_.
 */
#include "windows/song_list_window.h"

#include <QCoreApplication>
#include <QHideEvent>

#include "engine/song_list_commands.h"
#include "korvint/app_identity.h"
#include "korvint/conversions.h"
#include "korvint/dialog_seam.h"
#include "korvint/error_log.h"
#include "korvint/dialogs/forms.h"
#include "korvint/message_box.h"
#include "korvint/dialogs/notepad.h"
#include "korvint/path_text.h"
#include "korvint/paths.h"
#include "korvint/text_helpers.h"
#include "korvint/text_store.h"
#include "korvint/tree_chooser.h"
#include "korvint/dialogs/widget_text.h"
#include "platform/cp1251.h"
#include "songlists/audio_types.h"
#include "songlists/drive_items.h"
#include "songlists/folder_scan.h"
#include "songlists/list_files.h"
#include "songlists/list_sync_window.h"
#include "songlists/rating.h"
#include "songlists/rating_window.h"
#include "songlists/scan_source.h"
#include "songlists/song_copy.h"
#include "songlists/song_details.h"
#include "songlists/song_record.h"
#include "windows/controls.h"
#include "windows/found_names_model.h"

namespace windows {
namespace {

using korvint::fill_template;
using korvint::from_widget_text;
using korvint::to_widget_text;
using platform::cp1251;

// Each %s of the question is filled from values in order: "файл:%s%s?" with "\r" and "a.mp3" puts
// the name on a line of its own. Only the answer 1 counts as consent.
bool confirmed(const std::string& caption, const std::string& question, std::initializer_list<std::string> values) {
    return korvint::ask_yes_no(caption, fill_template(question, values)) == 1;
}

}  // namespace

SongListWindow::SongListWindow(engine::Engine& engine)
    : QDialog(nullptr, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                           Qt::WindowCloseButtonHint),
      engine_(engine),
      Timer1(this),
      Timer2(this) {
    setObjectName("Form5");
    setWindowTitle(text("Список песен"));
    setFixedSize(847, 564);
    setFont(korvint::form_font());
    // Order matters here: build_found_menu() attaches to the ListBox2 made by build_search_area(),
    // and the panels that show_status() writes to exist only after build_status_bar().
    build_scan_area();
    build_list_area();
    build_cd_and_copy_area();
    build_song_commands();
    build_search_area();
    build_found_menu();
    build_status_bar();
    korvint::centre_on_screen(*this);
}

SongListWindow::~SongListWindow() {
    // The copying's progress callback holds this window, so cancelling is not enough: the wait
    // keeps the members alive until the background work has ended.
    copying_.cancel();
    copying_.waitForFinished();
}

void SongListWindow::show_song_lists() { exec(); }

void SongListWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    refresh();
}

// A window that the desktop hides (minimizing it) has not been closed.
void SongListWindow::hideEvent(QHideEvent* event) {
    if (!event->spontaneous()) copying_.cancel();
    QDialog::hideEvent(event);
}

void SongListWindow::refresh() {
    Edit3->clear();
    if (isVisible()) Edit3->setFocus();
    ListBox1->clear();
    // File names are compared without regard to case, Cyrillic letters included, so a current list
    // "Rock.TXT" is matched by "rock.txt" on disk.
    const std::string current = platform::lower_cp1251(korvint::file_name_of(engine_.lists.current.path));
    for (const std::string& name : songlists::song_list_files(korvint::exe_folder())) {
        ListBox1->addItem(to_widget_text(name));
        if (platform::lower_cp1251(name) == current) ListBox1->setCurrentRow(ListBox1->count() - 1);
    }
    // Setting the current row emits no itemClicked, so the load is called for directly. With no
    // row matched it returns at once and the working list stays.
    choose_list();
    fill_drive_list(*ComboBox1, {platform::DriveType::cdrom, platform::DriveType::ramdisk});
    fill_drive_list(*ComboBox2, {platform::DriveType::removable});
    Button8->setText(text(engine_.state.cd_mode ? "Стоп CD-диск" : "Прослушать CD-диск"));
}

void SongListWindow::choose_list() {
    const QListWidgetItem* item = ListBox1->currentItem();
    // The current row and the selected row are separate in Qt: Ctrl+click can deselect a row that
    // stays current.
    if (!item || !item->isSelected()) return;
    shown_path_ = korvint::in_exe_folder(from_widget_text(item->text()));
    Edit2->setText(item->text());
    load_working_list();
    offer_folder(songlists::source_folder_of(working_));
    search();
}

void SongListWindow::load_working_list() {
    korvint::load_list(working_, shown_path_);
    // A search may be waiting in its callback while this runs; the new number tells it that the
    // list it walks has changed.
    ++working_version_;
}

void SongListWindow::save_working_list() {
    ++working_version_;
    korvint::save_list(working_, shown_path_);
}

void SongListWindow::search() {
    const std::string searched_path = shown_path_;
    const std::uint64_t searched_version = working_version_;
    show_status(0, cp1251("Открытие списка файлов..."));
    Button11->setText("");
    // Emptied before the search lets events in, so no new command can start from a row of the
    // previous result meanwhile.
    found_names_->set_names({});
    found_records_.clear();
    const songlists::SongFilter filter{CheckBox4->isChecked(), CheckBox5->isChecked(), from_widget_text(Edit4->text())};
    // The window goes on answering while a long list is searched; another list chosen meanwhile, or a
    // change of this one, ends this search.
    auto found = songlists::search_songs(working_, from_widget_text(Edit3->text()), filter, [&](int index, int count) {
        show_status(1, korvint::percent_of(5, index, count));
        QCoreApplication::processEvents();
        return shown_path_ == searched_path && working_version_ == searched_version;
    });
    if (!found) return;
    // The records go in before the names, so a row that the view shows already has its record.
    found_records_ = std::move(found->records);
    found_names_->set_names(std::move(found->names));
    show_details();
    // Written after show_details(), which clears panel 0 when nothing is selected.
    show_status(0, cp1251("Готово!"));
    show_status(1, std::to_string(found_records_.size()));
}

// Returns -1 when nothing is selected or the row has no record, so a row of 0 or more may index
// found_records_ directly.
int SongListWindow::selected_found() const {
    const QModelIndexList selected = ListBox2->selectionModel()->selectedIndexes();
    if (selected.isEmpty()) return -1;
    const int row = selected.first().row();
    return row < static_cast<int>(found_records_.size()) ? row : -1;
}

void SongListWindow::show_details() {
    const int row = selected_found();
    if (row < 0) {
        for (QLabel* label : detail_labels_) label->clear();
        show_status(0, "");
        return;
    }
    const songlists::SongDetails details = songlists::song_details(found_records_[static_cast<size_t>(row)]);
    detail_labels_[0]->setText(to_widget_text(details.permission));
    detail_labels_[0]->setStyleSheet(details.permitted ? "color: blue" : "color: red");
    Button11->setText(to_widget_text(details.toggle_caption));
    detail_labels_[1]->setText(to_widget_text(details.presence));
    detail_labels_[1]->setStyleSheet(details.present ? "color: blue" : "color: red");
    detail_labels_[2]->setText(to_widget_text(details.rating));
    detail_labels_[3]->setText(to_widget_text(details.size_and_length));
    panels_[0]->setText(korvint::shown_path(details.path));
}

void SongListWindow::play_found() {
    const int row = selected_found();
    if (row < 0) return;
    const std::string path = songlists::song_path(found_records_[static_cast<size_t>(row)]);
    if (RadioButton1->isChecked()) {
        // accept() hides the window, but its modal loop ends only after this handler returns, so
        // the song still starts below. Queuing leaves the window open for further choices.
        accept();
        engine::play_song_now(engine_, path);
    } else {
        engine::queue_song_next(engine_, path);
    }
    engine_timers_changed();
}

// A question runs its own event loop, during which another list may be chosen or lines may move.
// The line is therefore looked up afterwards by record, and -1 tells the caller to drop the
// command.
int SongListWindow::line_after_question(const std::string& record, const std::string& asked_list) const {
    return shown_path_ == asked_list ? songlists::find_song(working_, record) : -1;
}

// Callers pass the record with its new values, so the match depends on find_song() recognising the
// song by something other than the whole line. No match leaves the results as they are.
void SongListWindow::replace_found(const std::string& record) {
    const int found = songlists::find_song(found_records_, record);
    if (found >= 0) found_records_[static_cast<size_t>(found)] = record;
}

void SongListWindow::delete_from_list() {
    const int row = selected_found();
    if (row >= 0) remove_from_list(found_records_[static_cast<size_t>(row)]);
}

// The record is taken by value: the caller passes an element of found_records_, which a search
// during the question could clear.
void SongListWindow::remove_from_list(std::string record) {
    const std::string asked_list = shown_path_;
    static const std::string question = cp1251("Вы действительно хотите удалить из списка файл:%s%s?");
    if (!confirmed("", question, {"\r", korvint::file_name_of(songlists::song_path(record))})) return;
    const int index = line_after_question(record, asked_list);
    if (index < 0) return;
    korvint::delete_line(working_, index);
    save_working_list();
    search();
}

void SongListWindow::delete_from_computer() {
    const int row = selected_found();
    if (row < 0) return;
    const std::string record = found_records_[static_cast<size_t>(row)];
    const std::string file = korvint::locate_file(songlists::song_path(record));
    static const std::string question = cp1251("Вы действительно хотите удалить из компьютера файл:%s%s?");
    if (!confirmed("", question, {"\r", korvint::shown_path_text(file)})) return;
    // The list entry goes only once the file is gone, and remove_from_list() asks separately, so
    // the file can be deleted and its entry kept.
    if (korvint::delete_file(file)) {
        remove_from_list(record);
    } else {
        static const std::string failed = cp1251("К сожалению, не удалось удалить из компьютера файл:%s%s!");
        korvint::info_box("", fill_template(failed, {"\r", korvint::shown_path_text(file)}));
    }
}

void SongListWindow::toggle_permission() {
    const int row = selected_found();
    if (row < 0) return;
    const std::string record = found_records_[static_cast<size_t>(row)];
    const std::string asked_list = shown_path_;
    // Read before the question so that its wording and the new flag agree: "+" asks to forbid and
    // writes "-", anything else asks to allow and writes "+".
    const bool permitted = songlists::song_flag(record, 1) == "+";
    static const std::string forbid = cp1251("Вы действительно хотите установить запрет для воспроизведения файла:%s%s?");
    static const std::string allow = cp1251("Вы действительно хотите снять запрет для воспроизведения файла:%s%s?");
    if (!confirmed("", permitted ? forbid : allow, {"\r", korvint::file_name_of(songlists::song_path(record))})) return;
    const int index = line_after_question(record, asked_list);
    if (index < 0) return;
    // The flag is changed in the list's present line, not in the copy taken before the question,
    // so other values updated meanwhile are kept.
    std::string changed = working_[static_cast<size_t>(index)];
    songlists::set_song_flag(changed, 1, permitted ? "-" : "+");
    korvint::set_line(working_, index, changed);
    save_working_list();
    replace_found(changed);
    show_details();
}

void SongListWindow::rate_found() {
    const int row = selected_found();
    if (row < 0) return;
    const std::string record = found_records_[static_cast<size_t>(row)];
    const std::string asked_list = shown_path_;
    ++working_version_;
    const char chosen = songlists::RatingWindow().choose_rating(record);
    // '+' stands for no choice here, and a rating for a list no longer shown is dropped.
    if (chosen == '+' || shown_path_ != asked_list) return;
    replace_found(songlists::rate_song(working_, shown_path_, record, chosen));
    load_working_list();
    show_details();
}

void SongListWindow::hide_found() {
    const int row = selected_found();
    if (row < 0) return;
    // Only the result shrinks; working_ and the file keep the song, so the next search can bring
    // it back. Names and records lose the same row to stay in step.
    found_names_->remove_row(row);
    found_records_.erase(found_records_.begin() + row);
    show_details();
    show_status(1, std::to_string(found_records_.size()));
}

void SongListWindow::recompute_durations() {
    if (selected_found() < 0) return;
    engine::recompute_all_durations(engine_);
    engine_timers_changed();
    accept();
}

void SongListWindow::synchronize_list() {
    songlists::ListSyncWindow().Open(shown_path_);
    choose_list();
}

void SongListWindow::open_list(const std::string& name) {
    if (engine::open_current_list(engine_, name)) Button8->setText(text("Прослушать CD-диск"));
    engine_timers_changed();
    accept();
}

void SongListWindow::open_list_file() {
    if (const auto chosen = korvint::dialogs().open_file("*.txt|*.txt", korvint::exe_folder())) open_list(*chosen);
}

void SongListWindow::delete_list_file() {
    const QListWidgetItem* item = ListBox1->currentItem();
    if (!item) return;
    const std::string path = korvint::in_exe_folder(from_widget_text(item->text()));
    static const std::string question = cp1251("Вы действительно хотите удалить файл \"%s\" со списком песен из компьютера?");
    if (!confirmed(cp1251("Удаление списка песен"), question, {korvint::shown_path_text(path)})) return;
    korvint::delete_file(path);
    refresh();
}

std::string SongListWindow::source_folder() const { return korvint::typed_path(Edit1->text()); }

void SongListWindow::offer_folder(const std::string& folder) { Edit1->setText(korvint::shown_path(folder)); }

// An empty reason means no objection, which lets a caller test and report in one condition.
bool SongListWindow::refused(const std::string& reason) {
    if (reason.empty()) return false;
    korvint::info_box("", reason);
    return true;
}

void SongListWindow::browse_folder() {
    std::string folder;
    if (korvint::choose_folder("", "", folder)) offer_folder(folder);
}

void SongListWindow::add_new_song() {
    if (const auto chosen = korvint::dialogs().open_file(songlists::audio_file_filter(), "")) {
        engine::add_new_song(engine_, *chosen);
    }
}

void SongListWindow::check_list_name() {
    const songlists::ListNameCheck check = songlists::check_list_name(from_widget_text(Edit2->text()));
    if (!check.reset) return;
    // setText() emits textChanged and so comes back here with the corrected text, which ends there
    // if it needs no further reset. The caret is placed last because setText() moves it to the
    // end.
    Edit2->setText(to_widget_text(check.text));
    Edit2->setCursorPosition(check.caret);
}

// The scan runs to its end here, the window answering every 100 ms; a second scan meanwhile is not
// started. The scan fills a list of its own, so a list chosen meanwhile cannot mix into it.
std::optional<korvint::TextList> SongListWindow::scan_with_progress(const std::string& folder) {
    // processEvents() in the callback can deliver another button press, which would otherwise
    // start a scan inside this one.
    if (scanning_) return std::nullopt;
    scanning_ = true;
    const korvint::FileWork work;
    korvint::TextList scanned;
    songlists::FolderScan scan{scanned, 0, [this](const std::string& shown_folder, int count) {
                                   panels_[0]->setText(korvint::shown_path(shown_folder));
                                   show_status(1, std::to_string(count));
                                   QCoreApplication::processEvents();
                               }};
    songlists::scan_folder(folder, scan, scan_progress_interval);
    scanning_ = false;
    show_status(1, std::to_string(scan.count));
    return scanned;
}

// What the build makes is fixed at the press: a list chosen while the scan lets the window answer (or a
// refresh at the end of another build) must not become the list that the scanned folder replaces. A
// folder that is not there, cannot be read or holds no song leaves every list as it is, and a scan that
// would drop most of the list's songs asks first, "Нет" by default.
void SongListWindow::start_build() {
    const std::string folder = source_folder();
    const std::string target = korvint::in_exe_folder(from_widget_text(Edit2->text()));
    const bool copy_old_values = CheckBox1->isChecked();
    const bool keep_new_songs = CheckBox2->isChecked();
    if (refused(songlists::unscannable_folder(folder))) return;
    auto scanned = scan_with_progress(folder);
    // No value means that another scan is under way, and the press is dropped silently. An empty
    // scan stops with a message before build_.start() is reached.
    if (!scanned || (scanned->empty() && refused(songlists::no_songs_in(folder)))) return;
    const auto confirm = [&target](const std::string& question) {
        return korvint::ask_yes_no(korvint::file_name_of(target), question, 2) == 1;
    };
    const bool started = build_.start(std::move(*scanned), target, copy_old_values, keep_new_songs, confirm);
    show_status(0, build_.status(0));
    // Timer2 may still be running from an earlier build; build_tick() starts it again when the new
    // one reaches its second phase.
    Timer2.stop();
    if (started) {
        building_work_.emplace();
        Timer1.start();
    } else {
        Timer1.stop();
    }
}

// Timer1 carries the copying of the old values, Timer2 the search for new songs; when both are done the
// window shows the lists again, open or not.
void SongListWindow::build_tick() {
    const songlists::ListBuild::Phase phase = build_.tick();
    show_status(0, build_.status(0));
    show_status(1, build_.status(1));
    if (phase != songlists::ListBuild::Phase::copying) Timer1.stop();
    // start() on a running QTimer would restart its interval, hence the test. From copying to
    // new_songs one tick stops Timer1 and starts Timer2; at idle neither is left running.
    if (phase == songlists::ListBuild::Phase::new_songs && !Timer2.isActive()) Timer2.start();
    if (phase != songlists::ListBuild::Phase::new_songs) Timer2.stop();
    if (phase == songlists::ListBuild::Phase::idle) {
        building_work_.reset();
        refresh();
    }
}

void SongListWindow::fill_drive_list(QComboBox& list, const std::vector<platform::DriveType>& types) {
    list.clear();
    for (const songlists::DriveItem& item : songlists::drive_items(types)) {
        // The root travels as raw bytes beside the caption, and copy_to_drive() turns them back
        // into a path without parsing the caption.
        list.addItem(to_widget_text(item.text), QByteArray::fromStdString(item.root.native()));
    }
    if (list.count() > 0) list.setCurrentIndex(0);
}

void SongListWindow::cd_button() {
    if (!engine_.state.cd_mode) {
        start_cd_listening();
        return;
    }
    engine::end_cd_listening(engine_);
    Button8->setText(text("Прослушать CD-диск"));
    engine_timers_changed();
    accept();
}

void SongListWindow::start_cd_listening() {
    if (ComboBox1->currentText().isEmpty()) {
        korvint::show_notice(cp1251(ComboBox1->count() > 0 ? "Выберите CD/DVD-диск для прослушивания!"
                                                           : "Вставьте CD/DVD-диск для прослушивания и обновите!"));
        return;
    }
    // The caption's first character is taken as the drive letter: one beginning with D scans "D:".
    const auto disc = scan_with_progress(from_widget_text(ComboBox1->currentText()).substr(0, 1) + ":");
    if (!disc) return;
    show_status(0, cp1251("Готово!"));
    if (disc->empty()) {
        show_status(0, cp1251("На диске нет песен!"));
        return;
    }
    engine::start_cd_listening(engine_, *disc);
    shown_path_ = engine_.lists.current.path;
    engine_timers_changed();
    accept();
    Button8->setText(text("Стоп CD-диск"));
}

void SongListWindow::copy_to_drive() {
    // copying_ watches one future at a time, so a second copy needs a new press after the first
    // has ended.
    if (copying_.isRunning()) return;
    if (ComboBox2->currentText().isEmpty()) {
        korvint::show_notice(cp1251(ComboBox2->count() > 0 ? "Выберите диск (флэш-карту) для копирования!"
                                                           : "Вставьте диск (флэш-карту) для копирования и обновите!"));
        return;
    }
    // The drive chosen, by where it is mounted: its letter may belong to another drive by now.
    const std::filesystem::path root = ComboBox2->currentData().toByteArray().toStdString();
    if (!songlists::drive_mounted_at(root)) {
        korvint::show_notice(cp1251("Вставьте диск (флэш-карту) для копирования и обновите!"));
        return;
    }
    korvint::TextList songs;
    std::function<void(const std::string&)> status;
    if (CheckBox3->isChecked()) {
        // A copy of the results, so searching or hiding rows during the copying does not change
        // what is copied.
        songs = found_records_;
        status = [this](const std::string& progress) {
            // The callback comes from the background work; the queued call moves the label update
            // to the window's thread, with the text captured by value.
            QMetaObject::invokeMethod(this, [this, progress] { show_status(0, progress); }, Qt::QueuedConnection);
        };
    } else if (const int row = selected_found(); row >= 0) {
        songs = {found_records_[static_cast<size_t>(row)]};
    } else {
        return;
    }
    copying_work_.emplace();
    copying_.setFuture(songlists::copy_songs_in_background(std::move(songs), root, std::move(status)));
}

void SongListWindow::copy_finished() {
    // Released before the cancel test, so a cancelled copy lets go of it too. A cancelled future
    // may hold no result, hence the return before result().
    copying_work_.reset();
    if (copying_.isCanceled()) return;
    const korvint::TextList not_copied = copying_.result();
    // The report names the shown list in its status bar; its "Сохранить" asks for a name rather than
    // putting the report in place of that list. It belongs to this window, whose modal loop would otherwise
    // keep it behind and deaf.
    if (!not_copied.empty()) {
        korvint::show_notepad(cp1251("Нескопированные файлы"), not_copied, shown_path_, korvint::NotepadFile::shown_only,
                              this);
    }
    show_status(0, songlists::copy_result_text(not_copied.size()));
}

void SongListWindow::show_status(int panel, const std::string& text) {
    panels_[static_cast<size_t>(panel)]->setText(to_widget_text(text));
}

void SongListWindow::engine_timers_changed() {
    // The hook is optional; with none set, the commands still change the engine.
    if (timers_changed) timers_changed();
}

}  // namespace windows
