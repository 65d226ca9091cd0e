#pragma once
// The song-list window (the widget Form5): builds a list from a music folder, shows the list files of the program
// folder and the songs of the chosen one, finds songs by name and flags, plays or queues a found song,
// forbids, allows, rates and deletes songs, and makes a list file the current list.
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QFutureWatcher>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "engine/engine.h"
#include "korvint/file_work.h"
#include "korvint/text_list.h"
#include "platform/drives.h"
#include "songlists/list_build.h"
#include "songlists/song_search.h"

namespace windows {

class FoundNamesModel;

class SongListWindow : public QDialog {
public:
    explicit SongListWindow(engine::Engine& engine);
    ~SongListWindow() override;

    // Shows the window modally; every showing shows the list files and the current list afresh.
    void show_song_lists();

    std::function<void()> timers_changed;  // after a command switched engine timers
    // How often a folder scan shows its progress and lets the window answer.
    std::chrono::milliseconds scan_progress_interval{100};

protected:
    void showEvent(QShowEvent* event) override;
    // Closing the window ends a copy to a drive.
    void hideEvent(QHideEvent* event) override;

private:
    void build_scan_area();
    void build_list_area();
    void build_cd_and_copy_area();
    void build_song_commands();
    void build_search_area();
    void build_status_bar();
    void build_found_menu();

    void refresh();
    void choose_list();
    void search();
    void show_details();
    void load_working_list();
    void save_working_list();

    // The found record of the selected item; -1 without a selection.
    int selected_found() const;
    // A question about a found song lets the window run, and a build that ends or a list chosen meanwhile
    // replaces the working list and the found records: a command holds a copy of the song's record and
    // finds its line again afterwards, in the list it asked about. -1 when that list is no longer shown or
    // no longer holds the song.
    int line_after_question(const std::string& record, const std::string& asked_list) const;
    // The found record of the same song becomes the record, when the song is still found.
    void replace_found(const std::string& record);
    void play_found();
    void delete_from_list();
    // Asks, then removes the song from the shown list; the record is a copy, not one of the found records.
    void remove_from_list(std::string record);
    void delete_from_computer();
    void toggle_permission();
    void rate_found();
    void hide_found();
    void recompute_durations();

    // The shown list takes flags and durations from another list; it is shown again afterwards.
    void synchronize_list();
    void open_list(const std::string& name);
    void open_list_file();
    void delete_list_file();

    QComboBox* place_drive_list(const char* name, QRect geometry, const char* refresh_name, int refresh_x,
                                std::initializer_list<platform::DriveType> types);
    void fill_drive_list(QComboBox& list, const std::vector<platform::DriveType>& types);
    void cd_button();
    void start_cd_listening();
    void copy_to_drive();
    void copy_finished();

    // The scan of a folder, with the window answering meanwhile; nothing while another scan runs.
    std::optional<korvint::TextList> scan_with_progress(const std::string& folder);
    // Edit1, "Исходная папка:", as a drive path.
    std::string source_folder() const;
    void offer_folder(const std::string& folder);
    // Shows why a scan must not replace a list; false when there is no reason.
    bool refused(const std::string& reason);
    void browse_folder();
    void start_build();
    void build_tick();
    void add_new_song();
    void check_list_name();

    void show_status(int panel, const std::string& text);
    void engine_timers_changed();

    engine::Engine& engine_;
    std::string shown_path_;
    korvint::TextList working_;
    // Counts the changes of the working list, so that a search that lets the window run its handlers
    // knows when the list it walks has changed under it.
    std::uint64_t working_version_ = 0;
    korvint::TextList found_records_;
    songlists::ListBuild build_;
    bool scanning_ = false;
    // The copy to a drive, on a worker thread: its result is the paths not copied.
    QFutureWatcher<korvint::TextList> copying_;
    // The background work of the program waits while a build or a copy runs.
    std::optional<korvint::FileWork> building_work_;
    std::optional<korvint::FileWork> copying_work_;

    QLineEdit* Edit1 = nullptr;
    QLineEdit* Edit2 = nullptr;
    QLineEdit* Edit3 = nullptr;
    QLineEdit* Edit4 = nullptr;
    QCheckBox* CheckBox1 = nullptr;
    QCheckBox* CheckBox2 = nullptr;
    QCheckBox* CheckBox3 = nullptr;
    QCheckBox* CheckBox4 = nullptr;
    QCheckBox* CheckBox5 = nullptr;
    QListWidget* ListBox1 = nullptr;
    QListView* ListBox2 = nullptr;
    FoundNamesModel* found_names_ = nullptr;
    QRadioButton* RadioButton1 = nullptr;
    QRadioButton* RadioButton2 = nullptr;
    QComboBox* ComboBox1 = nullptr;
    QComboBox* ComboBox2 = nullptr;
    QPushButton* Button8 = nullptr;
    QPushButton* Button11 = nullptr;
    std::array<QLabel*, 4> detail_labels_{};  // Label5 to Label8
    std::array<QLabel*, 2> panels_{};         // the status bar's two panels
    QMenu* PopupMenu1 = nullptr;
    QTimer Timer1;
    QTimer Timer2;
};

}  // namespace windows
