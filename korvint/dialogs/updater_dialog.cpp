/*
 * Builds and runs the dialog that stores two Internet addresses and downloads the updater program.
 * build stacks the rows from top to bottom, each upper row returning where the next begins. A
 * click on the download button leads from Button2Click through old_updater_removed to
 * fetch_updater, whose callback ends in download_finished; that checks the file on disk and
 * refreshes the status line. loading_ spans this path and keeps a second download from starting,
 * while download_ holds the running transfer. The addresses are stored by Button5Click; closing
 * the window otherwise drops the edits.
 */
#include "korvint/dialogs/updater_dialog.h"

#include <QEventLoop>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include "korvint/app_identity.h"
#include "korvint/error_log.h"
#include "korvint/dialogs/forms.h"
#include "korvint/message_box.h"
#include "korvint/paths.h"
#include "korvint/text_helpers.h"
#include "korvint/text_store.h"
#include "korvint/updater_fetch.h"
#include "korvint/updater_list.h"
#include "korvint/updater_start.h"
#include "korvint/dialogs/widget_text.h"
#include "platform/cp1251.h"

namespace korvint {
namespace {

using platform::cp1251;

// The window is 600 wide with a dialog border of 3 pixels on each side.
constexpr int client_width = 594;
constexpr int margin = 8;
constexpr int button_width = 75;
constexpr int button_height = 25;
constexpr int edit_height = 25;
constexpr int save_button_width = 170;
// A file that a running program still holds may take a moment to go after its deletion.
constexpr int deletion_wait_ms = 1000;

QFont label_font(int point_size, bool bold) {
    QFont font = form_font();
    font.setPointSize(point_size);
    font.setBold(bold);
    return font;
}

QLabel* coloured_label(QWidget* parent, const char* name, const std::string& text, const char* colour) {
    auto* label = new QLabel(display_text(text), parent);
    label->setObjectName(name);
    label->setFont(label_font(12, true));
    label->setStyleSheet(QString("color: %1").arg(colour));
    label->move(margin, 0);
    // Sized after font and text are set, since the rows read the label's height to place what
    // follows; the top of 0 is provisional.
    label->resize(label->sizeHint());
    return label;
}

QLineEdit* address_edit(QWidget* parent, const char* name, const std::string& text, int top, int width) {
    auto* edit = new QLineEdit(to_widget_text(text), parent);
    edit->setObjectName(name);
    edit->setFont(label_font(12, false));
    edit->setGeometry(margin, top, width, edit_height);
    return edit;
}

QPushButton* button(QWidget* parent, const char* name, const char* caption, int left, int top, int width = button_width) {
    auto* pushed = new QPushButton(QString::fromUtf8(caption), parent);
    pushed->setObjectName(name);
    pushed->setGeometry(left, top, width, button_height);
    return pushed;
}

// Read afresh at each call, so the "<- Авто" button gives the address as stored at the click, not
// at the dialog's opening.
std::string stored_program_address() { return get_line(updater_list, program_address_line()); }

// Lets the dialog's timers and windows go on for a while.
void wait_a_moment(int ms) {
    // The nested loop handles clicks and repaints during the wait, so callers must expect the
    // dialog's buttons to be pressed meanwhile.
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

}  // namespace

UpdaterDialog::UpdaterDialog(const DownloadLimits& limits) : limits_(limits) { build(); }

UpdaterDialog::~UpdaterDialog() = default;

void UpdaterDialog::build() {
    window_ = std::make_unique<QDialog>(nullptr, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint |
                                                     Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    window_->setWindowTitle(QString::fromUtf8("Обновление программ"));
    window_->setFont(form_font());
    static const std::string intro = cp1251(
        "Для обновления этой программы (\"%s\") необходима программа обновлений (%s), которая выпускается "
        "отдельно и работает только при закрытом обновляемом приложении.");
    auto* label1 = coloured_label(window_.get(), "Label1", fill_template(intro, {application_title(), updater_file_name()}),
                                  "green");
    label1->setWordWrap(true);
    const int wrap_width = client_width - 2 * margin;
    // A wrapped label's height follows from its width, here 594 - 16 = 578, so the height is asked
    // for that width.
    label1->setGeometry(margin, margin, wrap_width, label1->heightForWidth(wrap_width));
    // bottom() is top + height - 1, hence the + 1: a label 60 high at top 8 has its bottom at 67,
    // and the next row starts at 76.
    const int program_top = build_updater_row(label1->geometry().bottom() + 1 + margin);
    build_bottom_row(build_program_row(program_top));
    // Whatever ends the dialog, a transfer still under way is given up and leaves no file.
    QObject::connect(window_.get(), &QDialog::finished, window_.get(), [this] {
        download_.reset();
        loading_ = false;
    });
}

int UpdaterDialog::build_updater_row(int top) {
    auto* label2 = coloured_label(window_.get(), "Label2",
                                  cp1251("Введите Интернет-адрес программы обновлений (указать папку):"), "red");
    label2->move(margin, top);
    const int row_top = top + label2->height() + 4;
    const std::string& line0 = get_line(updater_list, 0);
    // An empty stored line falls back to the default address. The field ends at 8 + 420 = 428, 4
    // pixels before the button at 594 - 150 - 12 = 432.
    edit1_ = address_edit(window_.get(), "Edit1", line0.empty() ? default_updater_address() : line0, row_top,
                          client_width - 174);
    auto* auto1 = button(window_.get(), "Button1", "<- Авто", client_width - 2 * button_width - 12, row_top);
    QObject::connect(auto1, &QPushButton::clicked, window_.get(),
                     [this] { edit1_->setText(to_widget_text(default_updater_address())); });
    auto* load = button(window_.get(), "Button2", "Загрузить", client_width - button_width - margin, row_top);
    QObject::connect(load, &QPushButton::clicked, window_.get(), [this] { Button2Click(); });
    return row_top + button_height + margin;
}

int UpdaterDialog::build_program_row(int top) {
    auto* label3 = coloured_label(window_.get(), "Label3",
                                  cp1251("Введите Интернет-адрес используемой программы, т.е. ту\r\nпрограмму, "
                                         "которую необходимо обновить (указать папку):"),
                                  "red");
    label3->move(margin, top);
    const int row_top = top + label3->height() + 4;
    edit2_ = address_edit(window_.get(), "Edit2", stored_program_address(), row_top, client_width - 95);
    auto* auto2 = button(window_.get(), "Button3", "<- Авто", client_width - button_width - margin, row_top);
    QObject::connect(auto2, &QPushButton::clicked, window_.get(),
                     [this] { edit2_->setText(to_widget_text(stored_program_address())); });
    // Needs edit1_, so build_updater_row must have run first; Tab goes from the program's address
    // to the updater's.
    QWidget::setTabOrder(edit2_, edit1_);
    edit2_->setFocus();
    return row_top + button_height + 4;
}

void UpdaterDialog::build_bottom_row(int top) {
    status_ = new QLabel(window_.get());
    status_->setObjectName("Label4");
    status_->setFont(label_font(8, false));
    status_->setStyleSheet("color: fuchsia");
    show_status();
    status_->move(margin, top);
    auto* start = button(window_.get(), "Button4", "Запуск", client_width - button_width - 186, top);
    QObject::connect(start, &QPushButton::clicked, window_.get(), [] { start_updater(false); });
    auto* save = button(window_.get(), "Button5", "Сохранить и закрыть это окно", client_width - 178, top,
                        save_button_width);
    // Enter in an address field presses this button, so it stores both addresses and closes the
    // dialog.
    save->setDefault(true);
    QObject::connect(save, &QPushButton::clicked, window_.get(), [this] { Button5Click(); });
    window_->setFixedSize(client_width, top + button_height + margin);
}

// Goes by the file's presence alone, so it must be called again once a download or a deletion may
// have changed that.
void UpdaterDialog::show_status() {
    const char* text = file_present(updater_path()) ? "Программа обновлений загружена!"
                                                    : "НЕТ программы обновления! Обновите...";
    status_->setText(QString::fromUtf8(text));
    status_->resize(status_->sizeHint());
}

void UpdaterDialog::Button2Click() {
    if (loading_) return;
    // Set before the question and the wait for the deletion, since events handled there could
    // bring another click. Every way out has to clear it, or the button stays dead.
    loading_ = true;
    if (!old_updater_removed()) {
        loading_ = false;
        return;
    }
    status_->setText(QString::fromUtf8("Началась загрузка программы обновлений..."));
    status_->resize(status_->sizeHint());
    // The callback's flag is ignored; download_finished judges by the file itself.
    download_ = fetch_updater(from_widget_text(edit1_->text()), updater_file_name(), "", limits_,
                              [this](bool) { download_finished(); });
    // Without a transfer object the same ending reports the result and clears loading_.
    if (!download_) download_finished();
}

// Asks before a second download and deletes the updater there is; false when the download is not to go on.
bool UpdaterDialog::old_updater_removed() {
    if (!file_present(updater_path())) return true;
    const int answer = ask_yes_no(cp1251("Уточнение..."),
                                  cp1251("Программа обновлений уже загружена на Ваш компьютер.\r\nВы действительно "
                                         "ее хотите скачать еще раз?"));
    // Any answer but 1 counts as no and keeps the present updater.
    if (answer != 1) return false;
    delete_file(updater_path());
    // Waits just when the file is still there, then looks once more; if it remains, the download
    // is called off with a message.
    if (file_present(updater_path())) wait_a_moment(deletion_wait_ms);
    if (!file_present(updater_path())) return true;
    info_box(cp1251("Ошибка загрузки!"),
             cp1251("Программу обновлений не удалось обновить.\r\n\r\nВозможные причины:\r\n1) программа обновлений "
                    "запущена;\r\n2) существует запрет на изменение файлов в папке.\r\n\r\nТаким образом, не "
                    "получилось удалить старую версию программы. Повторите попытку позднее."));
    return false;
}

void UpdaterDialog::download_finished() {
    download_.reset();
    // A size of zero or less counts as a failed download, so the signature check runs just for a
    // file with contents.
    const std::int64_t size = file_size_of(updater_path());
    if (size <= 0) {
        info_box(cp1251("Ошибка загрузки!"), cp1251("К сожалению, программу обновлений не удалось обновить."));
    } else if (!updater_signature_ok()) {
        // Whatever the server sent (an error page, a damaged or a foreign program) must not lie there as
        // the updater.
        delete_file(updater_path());
        info_box(cp1251("Ошибка загрузки!"), cp1251("Загруженный файл не прошел проверку подписи и удален."));
    } else {
        // Russian counting needs three forms: 1 байт, 2 байта, 5 байт.
        const std::string size_text = count_words(cp1251("байт"), cp1251("байта"), size, cp1251("байт"));
        info_box(cp1251("Загрузка завершена!"), cp1251("Размер файла: ") + size_text);
    }
    // Looks at the disk again, because a file that failed the signature check has been deleted
    // above.
    show_status();
    loading_ = false;
}

void UpdaterDialog::Button5Click() {
    set_updater_line(0, from_widget_text(edit1_->text()), true, false);
    set_updater_line(program_address_line(), from_widget_text(edit2_->text()), true, true);
    // accept emits finished, whose handler in build drops a download still running.
    window_->accept();
}

void UpdaterDialog::ShowModal() {
    centre_on_screen(*window_);
    window_->exec();
}

void updater_dialog() {
    static bool open = false;
    // exec runs its own event loop, so another request can arrive while the dialog is open; it is
    // ignored, and the first dialog goes on.
    if (open) return;
    open = true;
    UpdaterDialog dialog;
    dialog.ShowModal();
    open = false;
}

}  // namespace korvint
