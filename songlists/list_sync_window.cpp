/*
 * A modal dialog that lets the user name a source list, say what each of its three flag characters
 * means, and carry its values into the list given to Open. The constructor lays out the widgets
 * once, and their state is read only when the run button is pressed. The choices then go through
 * sync_refusal and on to synchronize_lists, whose progress calls come back here to update the
 * status bar and keep the window alive. All of it happens on the window's own thread, so the run
 * is nested inside the click that started it.
 */
#include "songlists/list_sync_window.h"

#include <QCoreApplication>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>

#include "korvint/error_log.h"
#include "korvint/dialogs/forms.h"
#include "korvint/path_text.h"
#include "korvint/paths.h"
#include "korvint/registry.h"
#include "korvint/tree_chooser.h"
#include "korvint/dialogs/widget_text.h"

namespace songlists {
namespace {

constexpr int client_width = 642;
constexpr int client_height = 194;
constexpr int margin = 8;
constexpr int status_height = 20;
constexpr int group_top = 52;
constexpr int group_height = 94;
constexpr int group_gap = 4;
// (642 - 16 - 8) / 3 = 206: three groups and two gaps fill the width between the margins exactly.
constexpr int group_width = (client_width - 2 * margin - 2 * group_gap) / 3;
constexpr int item_height = 19;
// 52 + 94 + 4 = 150. The run button, 24 high from 148, ends at 172, just above the status bar at
// 174.
constexpr int bottom_row = group_top + group_height + 4;

// The last accepted source path is kept under this name; under another name the stored path would
// no longer be found.
const char* const registry_value = "Unit7Edit1Text";

// For this file's UTF-8 literals only; the program's own strings go through
// korvint::to_widget_text.
QString text(const char* utf8) { return QString::fromUtf8(utf8); }

}  // namespace

ListSyncWindow::ListSyncWindow()
    : QDialog(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
    setObjectName("Form7");
    setWindowTitle(text("Синхронизация списка песен"));
    setFixedSize(client_width, client_height);
    setFont(korvint::form_font());
    build_source_row();
    build_choices();
    auto* bar = new QStatusBar(this);
    bar->setObjectName("StatusBar1");
    bar->setSizeGripEnabled(false);
    bar->setGeometry(0, client_height - status_height, client_width, status_height);
    status_panel_ = new QLabel(bar);
    status_panel_->setObjectName("Panel0");
    bar->addWidget(status_panel_, 1);
    korvint::centre_on_screen(*this);
}

void ListSyncWindow::build_source_row() {
    Label1 = new QLabel(this);
    Label1->setObjectName("Label1");
    Label1->setGeometry(margin, 6, client_width - 2 * margin, 16);
    auto* label2 = new QLabel(text("Искомый файл:"), this);
    label2->setObjectName("Label2");
    label2->setGeometry(margin, 30, 84, 16);
    // Filled once, when the window is built, with the source of the last accepted run;
    // Button2Click turns the shown text back with typed_path.
    Edit1 = new QLineEdit(korvint::shown_path(korvint::program_registry_read(registry_value)), this);
    Edit1->setObjectName("Edit1");
    Edit1->setGeometry(96, 27, 455, 22);
    auto* browse = new QPushButton(text("Обзор..."), this);
    browse->setObjectName("Button1");
    browse->setGeometry(client_width - margin - 75, 26, 75, 24);
    connect(browse, &QPushButton::clicked, this, [this] { Button1Click(); });
}

void ListSyncWindow::build_choices() {
    // The order must follow FlagMeaning: the index of an item becomes its button id, and choices()
    // hands that id on as the meaning.
    static const char* const items[] = {"Нет данных", "Разрешение на воспроизведение", "Наличие файла на диске",
                                        "Оценка песни"};
    for (int k = 0; k < 3; ++k) {
        auto* group = new QGroupBox(QString("%1-").arg(k + 1) + text("й символ:"), this);
        group->setObjectName(QString("RadioGroup%1").arg(k + 1));
        group->setGeometry(margin + k * (group_width + group_gap), group_top, group_width, group_height);
        radio_groups_[static_cast<size_t>(k)] = new QButtonGroup(group);
        for (int item = 0; item < 4; ++item) {
            auto* button = new QRadioButton(text(items[item]), group);
            button->setGeometry(3, 15 + item * item_height, group_width - 4, item_height);
            radio_groups_[static_cast<size_t>(k)]->addButton(button, item);
        }
        // One item is checked from the start and the exclusive group keeps it so, which means
        // checkedId() does not return -1 for "none".
        radio_groups_[static_cast<size_t>(k)]->button(no_data)->setChecked(true);
    }
    CheckBox1 = new QCheckBox(text("Синхронизировать размер файла"), this);
    CheckBox1->setObjectName("CheckBox1");
    CheckBox1->setGeometry(margin, bottom_row, group_width, item_height);
    CheckBox2 = new QCheckBox(text("Синхронизировать длительность песни"), this);
    CheckBox2->setObjectName("CheckBox2");
    CheckBox2->setGeometry(margin + group_width + group_gap, bottom_row, 260, item_height);
    auto* run = new QPushButton(text("Запуск"), this);
    run->setObjectName("Button2");
    run->setGeometry(client_width - margin - 75, bottom_row - 2, 75, 24);
    // Enter in the path field starts the run as well.
    run->setDefault(true);
    connect(run, &QPushButton::clicked, this, [this] { Button2Click(); });
}

void ListSyncWindow::Open(const std::string& path) {
    // Set before exec(), which returns only when the window is closed; Button2Click takes its
    // target from here. The source path and the choices of an earlier opening of the same window
    // are still in place.
    target_path_ = path;
    Label1->setText(text("Текущий файл:    ") + korvint::to_widget_text(korvint::file_name_of(path)));
    exec();
}

void ListSyncWindow::Button1Click() {
    std::string path;
    std::string folder;
    // When no file is chosen the field keeps its text. The folder is filled only because
    // choose_file asks for it.
    if (korvint::choose_file("", "", path, folder)) Edit1->setText(korvint::shown_path(path));
}

// The run goes to its end here, the window answering every 250 ms; a second press meanwhile is not taken.
void ListSyncWindow::Button2Click() {
    // processEvents in the progress call below can deliver another click while synchronize_lists
    // is still working, and without this flag a second run would start inside the first.
    if (running_) return;
    const std::string source = korvint::typed_path(Edit1->text());
    // Source and choices are taken as copies here, so changes made in the window during the run do
    // not touch it.
    const SyncChoices chosen = choices();
    if (const std::string refusal = sync_refusal(source, chosen); !refusal.empty()) return korvint::show_notice(refusal);
    // Written after the refusal check, so a refused entry does not replace the stored path, but
    // before the run, so the path is kept even if the run fails.
    korvint::program_registry_write(registry_value, source);
    running_ = true;
    const SyncRun run = synchronize_lists(target_path_, source, chosen, [this](int done, int count) {
        show_status(std::to_string(done) + " / " + std::to_string(count));
        QCoreApplication::processEvents();
    });
    running_ = false;
    show_status(run.status);
}

SyncChoices ListSyncWindow::choices() const {
    SyncChoices chosen;
    // The button id is the FlagMeaning itself: "Оценка песни" checked in the first group gives
    // meanings[0] = 3, rating.
    for (size_t k = 0; k < 3; ++k) chosen.meanings[k] = radio_groups_[k]->checkedId();
    chosen.size = CheckBox1->isChecked();
    chosen.duration = CheckBox2->isChecked();
    return chosen;
}

void ListSyncWindow::show_status(const std::string& status) { status_panel_->setText(korvint::to_widget_text(status)); }

}  // namespace songlists
