// The song-list window's controls: where each stands and which command it gives.
#include <QComboBox>

#include <vector>
#include <QStatusBar>

#include "korvint/registry.h"
#include "korvint/dialogs/widget_text.h"
#include "windows/controls.h"
#include "windows/found_names_model.h"
#include "windows/song_list_window.h"

namespace windows {
namespace {

constexpr int column_width = 392;  // the left column, from x = 8
constexpr int field_width = 262;   // its fields and lists, with a column of buttons beside them
// Fields end at 270 and the buttons start 6 pixels on, at 276; with a width of 124 they end at
// 400, flush with the column's right edge.
constexpr int buttons_x = 8 + field_width + 6;
constexpr int buttons_width = column_width - field_width - 6;
constexpr int right_x = 412;       // the right part, to the window's edge less 8
// 847 is the fixed width the constructor gives the window, so the two must change together; the
// result is 427.
constexpr int right_width = 847 - right_x - 8;

QFont pixel_font(const QWidget& widget, int pixels) {
    QFont font = widget.font();
    font.setPixelSize(pixels);
    return font;
}

}  // namespace

void SongListWindow::build_scan_area() {
    place<QLabel>(this, "Label10", "Исходная папка:", 8, 6);
    Edit1 = place<QLineEdit>(this, "Edit1", "", QRect(8, 22, field_width, 22));
    connect(place<QPushButton>(this, "Button1", "Обзор...", QRect(buttons_x, 21, buttons_width, 24)), &QPushButton::clicked, this,
            [this] { browse_folder(); });
    place<QLabel>(this, "Label11", "Имя файла:", 8, 48);
    Edit2 = place<QLineEdit>(this, "Edit2", "Список песен.txt", QRect(8, 64, field_width, 22));
    // Connected after the default name is in place, so the check starts with the first later
    // change. That includes setText() from choose_list(), not only typing.
    connect(Edit2, &QLineEdit::textChanged, this, [this] { check_list_name(); });
    connect(place<QPushButton>(this, "Button2", "Поиск", QRect(buttons_x, 63, buttons_width, 24)), &QPushButton::clicked, this,
            [this] { start_build(); });
    CheckBox1 = place<QCheckBox>(this, "CheckBox1", "Копировать старые значения характеристик песен", 8, 90);
    CheckBox2 = place<QCheckBox>(this, "CheckBox2", "Новые песни сохранить в отдельном файле", 8, 108);
    CheckBox1->setChecked(true);
    CheckBox2->setChecked(true);
    connect(place<QPushButton>(this, "Button3", "Добавить новую песню...", QRect(8, 130, 180, 24)),
            &QPushButton::clicked, this, [this] { add_new_song(); });
    // Both timers drive the same build_tick(), which decides which of them goes on; neither runs
    // until start_build().
    for (QTimer* timer : {&Timer1, &Timer2}) {
        timer->setInterval(100);
        connect(timer, &QTimer::timeout, this, [this] { build_tick(); });
    }
    Timer1.setObjectName("Timer1");
    Timer2.setObjectName("Timer2");
}

void SongListWindow::build_list_area() {
    place<QLabel>(this, "Label3", "Выберите список песен:", 8, 162);
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName("ListBox1");
    ListBox1->setGeometry(8, 178, field_width, 118);
    // A click loads and searches the list within this window, while a double click hands it to the
    // engine and closes the window. The first click of a double click still passes through
    // choose_list().
    connect(ListBox1, &QListWidget::itemClicked, this, [this] { choose_list(); });
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, [this](QListWidgetItem* item) {
        open_list(korvint::from_widget_text(item->text()));
    });
    connect(place<QPushButton>(this, "Button5", "Файл...", QRect(buttons_x, 178, buttons_width, 24)), &QPushButton::clicked, this,
            [this] { open_list_file(); });
    connect(place<QPushButton>(this, "Button6", "Открыть", QRect(buttons_x, 206, buttons_width, 24)), &QPushButton::clicked, this, [this] {
        if (QListWidgetItem* item = ListBox1->currentItem()) open_list(korvint::from_widget_text(item->text()));
    });
    QPushButton* remove = place<QPushButton>(this, "Button7", "Удалить", QRect(buttons_x, 234, buttons_width, 24));
    remove->setToolTip(text("Удаление файла из компьютера"));
    connect(remove, &QPushButton::clicked, this, [this] { delete_list_file(); });
    connect(place<QPushButton>(this, "Button4", "Синхронизация...", QRect(buttons_x, 272, buttons_width, 24)),
            &QPushButton::clicked, this, [this] { synchronize_list(); });
}

QComboBox* SongListWindow::place_drive_list(const char* name, QRect geometry, const char* refresh_name, int refresh_x,
                                    std::initializer_list<platform::DriveType> types) {
    auto* drives = new QComboBox(this);
    drives->setObjectName(name);
    drives->setGeometry(geometry);
    QPushButton* refresh = place<QPushButton>(this, refresh_name, "↻", QRect(refresh_x, geometry.y(), 26, 24));
    refresh->setToolTip(text("Обновить диски"));
    // The click handler outlives this call, but an initializer_list refers to an array that does
    // not, so the types are copied into a vector and captured by value.
    const std::vector<platform::DriveType> kinds(types);
    connect(refresh, &QPushButton::clicked, this, [this, drives, kinds] { fill_drive_list(*drives, kinds); });
    return drives;
}

void SongListWindow::build_cd_and_copy_area() {
    ComboBox1 = place_drive_list("ComboBox1", QRect(8, 304, 160, 24), "BitBtn1", 172,
                                 {platform::DriveType::cdrom, platform::DriveType::ramdisk});
    Button8 = place<QPushButton>(this, "Button8", "Прослушать CD-диск", QRect(204, 304, 196, 24));
    connect(Button8, &QPushButton::clicked, this, [this] { cd_button(); });
    place<QLabel>(this, "Label9", "При выборе песни", 8, 336);
    RadioButton1 = place<QRadioButton>(this, "RadioButton1", "воспроизводить сразу", 8, 352);
    RadioButton2 = place<QRadioButton>(this, "RadioButton2", "добавить в очередь воспроизведения", 8, 370);
    (korvint::program_registry_read("Unit5RadioButton") == "2" ? RadioButton2 : RadioButton1)->setChecked(true);
    // A saved value other than "2", an empty one included, selects the first button. The handlers
    // listen to clicked, which setChecked() does not emit, so restoring the choice writes nothing
    // back.
    for (QRadioButton* button : {RadioButton1, RadioButton2}) {
        connect(button, &QRadioButton::clicked, this, [this] {
            korvint::program_registry_write("Unit5RadioButton", RadioButton1->isChecked() ? "1" : "2");
        });
    }
    CheckBox3 = place<QCheckBox>(this, "CheckBox3", "Все песни скопировать на", 8, 398);
    ComboBox2 = place_drive_list("ComboBox2", QRect(184, 396, 128, 24), "BitBtn2", 316, {platform::DriveType::removable});
    QPushButton* copy = place<QPushButton>(this, "BitBtn3", "OK", QRect(348, 396, 52, 24));
    copy->setToolTip(text("Скопировать файлы на диск"));
    connect(copy, &QPushButton::clicked, this, [this] { copy_to_drive(); });
    // The watcher emits finished through this window's event loop, so copy_finished() may touch
    // widgets although the copying runs in the background.
    connect(&copying_, &QFutureWatcher<korvint::TextList>::finished, this, [this] { copy_finished(); });
}

void SongListWindow::build_song_commands() {
    connect(place<QPushButton>(this, "Button9", "Удалить из списка", QRect(8, 428, 124, 24)), &QPushButton::clicked,
            this, [this] { delete_from_list(); });
    connect(place<QPushButton>(this, "Button10", "Удалить с компьютера", QRect(136, 428, 140, 24)),
            &QPushButton::clicked, this, [this] { delete_from_computer(); });
    // The caption stays empty until show_details() has a selected song to take it from; search()
    // empties it again.
    Button11 = place<QPushButton>(this, "Button11", "", QRect(280, 428, 120, 24));
    connect(Button11, &QPushButton::clicked, this, [this] { toggle_permission(); });
    for (int i = 0; i < 4; ++i) {
        // Gives Label5 to Label8 at y = 460, 478, 496 and 514. The byte array is a named variable
        // so that the pointer from constData() stays valid during the call.
        const QByteArray name = QString("Label%1").arg(i + 5).toUtf8();
        detail_labels_[static_cast<size_t>(i)] = place<QLabel>(this, name.constData(), "", QRect(8, 460 + 18 * i, column_width, 16));
    }
}

void SongListWindow::build_search_area() {
    place<QLabel>(this, "Label1", "Введите часть имени файла или имя целиком:", right_x, 6);
    Edit3 = place<QLineEdit>(this, "Edit3", "", QRect(right_x, 22, right_width - 94, 30));
    Edit3->setFont(pixel_font(*Edit3, 19));
    QPushButton* find = place<QPushButton>(this, "Button12", "Найти", QRect(right_x + right_width - 88, 22, 88, 30));
    // Makes Enter in a text field of the dialog run the search.
    find->setDefault(true);
    connect(find, &QPushButton::clicked, this, [this] { search(); });
    // These two boxes and Edit4 are read together as the filter when search() starts; changing
    // them does not search by itself.
    CheckBox4 = place<QCheckBox>(this, "CheckBox4", "запрещенные", right_x, 60);
    CheckBox5 = place<QCheckBox>(this, "CheckBox5", "отсутствующие", right_x + 120, 60);
    place<QLabel>(this, "Label4", "с оценкой", right_x + 260, 62);
    Edit4 = place<QLineEdit>(this, "Edit4", "0", QRect(right_x + 330, 58, 36, 22));
    place<QLabel>(this, "Label2", "Список найденных мелодий:", right_x, 88);
    ListBox2 = new QListView(this);
    ListBox2->setObjectName("ListBox2");
    ListBox2->setGeometry(right_x, 104, right_width, 432);
    ListBox2->setFont(pixel_font(*ListBox2, 19));
    // Every row has the same height, fixed at 24 pixels by the style sheet below, so the view can
    // lay out a long result without measuring each row.
    ListBox2->setUniformItemSizes(true);
    ListBox2->setEditTriggers(QAbstractItemView::NoEditTriggers);
    ListBox2->setToolTip(text("Щелкните правой кнопкой мыши для дополнительных опций"));
    found_names_ = new FoundNamesModel(ListBox2);
    ListBox2->setModel(found_names_);
    ListBox2->setStyleSheet("QListView::item { height: 24px; }");
    // The selection model is made by setModel(), so this connection has to follow it; setting
    // another model later would leave it attached to the old one.
    connect(ListBox2->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { show_details(); });
    connect(ListBox2, &QListView::doubleClicked, this, [this] { play_found(); });
}

void SongListWindow::build_found_menu() {
    PopupMenu1 = new QMenu(this);
    PopupMenu1->setObjectName("PopupMenu1");
    // Each entry pairs an object name and caption with the member function it runs, so a new
    // command needs only a new row here.
    const struct {
        const char* name;
        const char* caption;
        void (SongListWindow::*command)();
    } items[] = {{"N1", "Оценка песни...", &SongListWindow::rate_found},
                 {"N2", "Удалить из списка", &SongListWindow::hide_found},
                 {"N3", "Пересчитать длительности всех песен", &SongListWindow::recompute_durations}};
    for (const auto& item : items) {
        QAction* action = PopupMenu1->addAction(text(item.caption));
        action->setObjectName(item.name);
        connect(action, &QAction::triggered, this, item.command);
    }
    ListBox2->setContextMenuPolicy(Qt::CustomContextMenu);
    // For a scrolling view the requested point is relative to the viewport, not the frame, so it
    // is mapped from there to the screen. exec() keeps the menu open until a choice or a
    // dismissal.
    connect(ListBox2, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& point) { PopupMenu1->exec(ListBox2->viewport()->mapToGlobal(point)); });
}

void SongListWindow::build_status_bar() {
    auto* bar = new QStatusBar(this);
    bar->setObjectName("StatusBar1");
    bar->setSizeGripEnabled(false);
    // The dialog is 564 high, so the bar of 20 at y = 544 sits on its lower edge.
    bar->setGeometry(0, 544, 847, 20);
    // One width per entry of panels_: a further panel needs a width here too, or the loop reads
    // past the array. Panel 0 takes messages and paths, panel 1 counts and progress.
    const int widths[] = {770, 50};
    for (size_t panel = 0; panel < panels_.size(); ++panel) {
        panels_[panel] = new QLabel(bar);
        panels_[panel]->setFixedWidth(widths[panel]);
        bar->addWidget(panels_[panel]);
    }
}

}  // namespace windows
