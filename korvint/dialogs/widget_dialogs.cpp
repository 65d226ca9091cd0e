/*
 * Builds the program's modal windows from Qt widgets and runs them, turning Windows-1251 requests
 * into widget text on the way in and the user's answer back on the way out. Windows with their own
 * layout come complete but hidden from a build function; a second method calls it, runs exec and
 * reads the result. Positions are worked out in pixels from measured text: labels are sized first,
 * the rows below follow from them, and centre_and_fix comes last. Child widgets belong to their
 * dialog, so an answer must be read before the dialog is destroyed.
 */
#include "korvint/dialogs/widget_dialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSettings>
#include <QTreeView>

#include <array>
#include <memory>

#include "korvint/app_identity.h"
#include "korvint/dialogs/drive_tree_model.h"
#include "korvint/error_log.h"
#include "korvint/dialogs/forms.h"
#include "korvint/dialogs/kind_pictures.h"
#include "korvint/path_text.h"
#include "korvint/paths.h"
#include "korvint/dialogs/widget_text.h"
#include "platform/cp1251.h"
#include "platform/drives.h"
#include "platform/gst_media_player.h"

namespace korvint {
namespace {

constexpr int margin = 8;
constexpr int button_width = 75;
constexpr int button_height = 25;
constexpr int message_wrap_width = 600;
constexpr int prompt_wrap_width = 700;
// The same number as the third button's result, so message gives one answer for that button and
// for the close box.
constexpr int closed_by_close_box = 3;

// Naming the title bar parts one by one leaves out the minimize and maximize buttons; the size
// itself is fixed later in centre_and_fix.
const Qt::WindowFlags dialog_flags =
    Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;

std::unique_ptr<QDialog> new_dialog(const std::string& caption) {
    auto dialog = std::make_unique<QDialog>(nullptr, dialog_flags);
    dialog->setWindowTitle(to_widget_text(caption));
    return dialog;
}

// The size is set before centring because the position depends on it. Call this after all children
// are placed, as the client size passed in is final.
void centre_and_fix(QDialog& dialog, int client_width, int client_height) {
    dialog.setFixedSize(client_width, client_height);
    centre_on_screen(dialog);
}

// A label that wraps at the given width and then shrinks to its text.
QLabel* wrapped_label(QWidget* parent, const QString& text, int wrap_width) {
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    // The height is only a bound large enough not to limit the text; the width is what makes the
    // measured text wrap.
    const QRect area(0, 0, wrap_width, 100000);
    QRect extent = label->fontMetrics().boundingRect(area, Qt::TextWordWrap, text);
    // A single word longer than the wrap width is broken inside, so that the window stays on the screen.
    if (extent.width() > wrap_width) extent = label->fontMetrics().boundingRect(area, Qt::TextWrapAnywhere, text);
    label->resize(extent.width() + 1, extent.height());
    return label;
}

// The object name is how code holding only the dialog can find the button with findChild. The
// caller still has to move the button, since only its size is set here.
QPushButton* standard_button(QWidget* parent, const QString& caption, const char* name) {
    auto* button = new QPushButton(caption, parent);
    button->setObjectName(name);
    button->resize(button_width, button_height);
    return button;
}

// Both sets are in the order of the kinds 0 to 3, so an entry must be changed at the same index in
// both.
const char* sound_of(int kind, bool xp_set) {
    static const std::array<const char*, 4> xp{"Windows XP - критическая ошибка.wav", "Windows XP - ошибка.wav",
                                               "notify.wav", "Windows XP - восклицание.wav"};
    static const std::array<const char*, 4> seven{"Windows Critical Stop.wav", "Windows Error.wav", "notify.wav",
                                                  "Windows Exclamation.wav"};
    // The range check has to come before the index is used: a negative kind cast to size_t would
    // become a huge index. Kind 4, the box without a picture offset, is silent through this line.
    if (kind < 0 || kind > 3) return nullptr;
    return (xp_set ? xp : seven)[static_cast<size_t>(kind)];
}

// Starts the kind's sound without waiting for it; a sound that cannot be found or played is left out.
std::unique_ptr<platform::GstMediaPlayer> start_sound(int kind) {
    // An empty path covers both a silent kind and a missing file, so no player is created for
    // either.
    const std::string path = message_sound_path(kind, windows_product_name());
    if (path.empty()) return nullptr;
    // A MediaError from any of these steps destroys the half-prepared player while unwinding and
    // gives the same null result as a missing file. The message box is therefore shown with or
    // without its sound.
    try {
        auto player = std::make_unique<platform::GstMediaPlayer>();
        player->SetFileName(path);
        player->Open();
        player->Play();
        return player;
    } catch (const platform::MediaError&) {
        return nullptr;
    }
}

// The variant for every style other than sound_box. Only the error style gets an icon, the first
// button is the default one, and the request's kind and third button play no part.
int system_box(const MessageRequest& request) {
    QMessageBox box(request.style == MessageStyle::error ? QMessageBox::Critical : QMessageBox::NoIcon,
                    to_widget_text(request.caption), display_text(request.text));
    QPushButton* first = box.addButton(to_widget_text(request.buttons[0]), QMessageBox::AcceptRole);
    // An empty second caption means a box with one button; the pointer then stays null and is
    // tested before the comparison below.
    QPushButton* second =
        request.buttons[1].empty() ? nullptr : box.addButton(to_widget_text(request.buttons[1]), QMessageBox::RejectRole);
    box.setDefaultButton(first);
    box.exec();
    if (box.clickedButton() == first) return 1;
    return second && box.clickedButton() == second ? 2 : closed_by_close_box;
}

}  // namespace

std::string windows_product_name(const std::string& os_release) {
    // The os-release file consists of KEY=value lines without a section, which the INI reader
    // takes as top-level keys, and it strips the quotes around the value. A missing file or key
    // gives an empty string here.
    const QSettings release(QString::fromStdString(os_release), QSettings::IniFormat);
    return platform::from_utf8(release.value("PRETTY_NAME").toString().toStdString()).value_or("");
}

std::string message_sound_path(int kind, const std::string& product_name) {
    // The name is lowered first, so "Windows XP" becomes "windows xp" and matches, while a name
    // without these two letters, the empty one included, selects the other set.
    const char* sound = sound_of(kind, lower_cp1251(product_name).find("xp") != std::string::npos);
    if (!sound) return {};
    const std::string path = locate_file(platform::cp1251("?:\\WINDOWS\\Media\\") + platform::cp1251(sound));
    // The located path is checked once more, so callers can treat any text that is not empty as a
    // file that was there.
    return file_present(path) ? path : "";
}

// Picture and text stand side by side, with a row of up to three buttons centred below. The window
// closes with the number of the pressed button, counted from 1, which message passes on.
std::unique_ptr<QDialog> WidgetDialogs::build_message_box(const MessageRequest& request) {
    auto dialog = new_dialog(request.caption);
    auto* picture = new QLabel(dialog.get());
    picture->setObjectName("Picture");
    picture->setGeometry(margin, margin, 32, 32);
    picture->setPixmap(kind_picture(request.kind));
    QLabel* text = wrapped_label(dialog.get(), display_text(request.text), message_wrap_width);
    text->setObjectName("Text");
    // The picture covers x 8 to 39, so right() is 39 and the text starts at 39 + 1 + 8 = 48. For
    // kind 4 it starts at the left margin instead.
    text->move(request.kind == 4 ? margin : picture->geometry().right() + 1 + margin, margin);
    const int client_width = std::max(256, text->x() + text->width() + margin);
    // The buttons go below whichever is taller, so a one-line text does not pull them up into the
    // picture.
    const int top = std::max(text->y() + text->height(), picture->y() + picture->height()) + margin;
    // Each further button shifts the row left by 37 + 5 = 42. In a window 256 wide, one button
    // starts at 91; two start at 49 and 132 and end at 207, which leaves 49 on both sides; three
    // start at 7.
    int x = client_width / 2 - button_width / 2;
    if (!request.buttons[1].empty()) x -= button_width / 2 + 5;
    if (!request.buttons[2].empty()) x -= button_width / 2 + 5;
    const std::array<const char*, 3> names{"Button1", "Button2", "Button3"};
    QDialog* window = dialog.get();
    // All three buttons are created even when their captions are empty, and the unused ones are
    // hidden. Their names and numbers therefore do not depend on how many are shown.
    for (int i = 0; i < 3; ++i) {
        QPushButton* button = standard_button(window, to_widget_text(request.buttons[static_cast<size_t>(i)]),
                                              names[static_cast<size_t>(i)]);
        button->move(x + i * (button_width + margin), top);
        button->setVisible(!request.buttons[static_cast<size_t>(i)].empty());
        // The request counts its default button from 1, the loop from 0.
        button->setDefault(i == request.default_button - 1);
        // The index is captured by value because the loop variable is gone when the click arrives.
        // Results start at 1, since 0 is what QDialog reports when it is closed or rejected.
        QObject::connect(button, &QPushButton::clicked, window, [window, i] { window->done(i + 1); });
    }
    centre_and_fix(*dialog, client_width, top + button_height + margin);
    return dialog;
}

int WidgetDialogs::message(const MessageRequest& request) {
    if (request.style != MessageStyle::sound_box) return system_box(request);
    const auto dialog = build_message_box(request);
    // The player is kept in a local variable until the box has closed, because start_sound returns
    // while the sound may still be running.
    const auto sound = start_sound(request.kind);
    const int result = dialog->exec();
    // Closing the window or pressing Escape ends exec with 0, which is outside 1 to 3 and becomes
    // closed_by_close_box.
    return result >= 1 && result <= 3 ? result : closed_by_close_box;
}

// Rows of a prompt above its field are stacked from the top, then the common width is settled,
// then side buttons and the OK row are added. The fields are named Edit1, Edit2 and so on, which
// input relies on to read them.
std::unique_ptr<QDialog> WidgetDialogs::build_input_dialog(const InputRequest& request) {
    auto dialog = new_dialog(request.caption);
    // The longest of the three lists decides, and there is at least one row even for an empty
    // request. Two prompts with one default give two rows, the second starting empty.
    const size_t rows = std::max({size_t{1}, request.prompts.size(), request.defaults.size(), request.masks.size()});
    // Lists may be shorter than the number of rows; a missing entry counts as an empty string.
    const auto entry = [](const TextList& list, size_t row) { return row < list.size() ? list[row] : std::string(); };
    int content_width = 200;
    int top = margin;
    std::vector<QLineEdit*> fields;
    for (size_t row = 0; row < rows; ++row) {
        QLabel* prompt = wrapped_label(dialog.get(), display_text(entry(request.prompts, row)), prompt_wrap_width);
        prompt->move(margin, top);
        content_width = std::max(content_width, prompt->width());
        auto* field = new QLineEdit(dialog.get());
        field->setObjectName(QString("Edit%1").arg(row + 1));
        field->move(margin, prompt->y() + prompt->height() + margin);
        // The mask goes in before the default text, so that the text is laid into the mask's
        // places.
        if (!entry(request.masks, row).empty()) field->setInputMask(to_widget_text(entry(request.masks, row)));
        field->setText(to_widget_text(entry(request.defaults, row)));
        // A zero character, or none for this row, leaves the field readable.
        if (row < request.password_chars.size() && request.password_chars[row]) {
            field->setEchoMode(QLineEdit::Password);
            // The style property takes the character's Unicode number, not the character: "*" is
            // written as 42. The conversion from Windows-1251 comes first, since its codes above
            // 127 differ from Unicode.
            field->setStyleSheet(QString("lineedit-password-character: %1")
                                     .arg(to_widget_text(std::string(1, request.password_chars[row])).at(0).unicode()));
        }
        top = field->y() + field->sizeHint().height() + margin;
        fields.push_back(field);
    }
    // The fields get their width only now, when the widest prompt of all rows is known, so that
    // they all end at the same edge.
    for (QLineEdit* field : fields) field->resize(content_width, field->sizeHint().height());
    // Handlers beyond the last row have no field to stand beside and get no button.
    const size_t side_buttons = std::min(rows, request.side_handlers.size());
    for (size_t row = 0; row < side_buttons; ++row) {
        QPushButton* side = standard_button(dialog.get(), to_widget_text(entry(request.side_captions, row)), "SideButton");
        side->move(fields[row]->x() + fields[row]->width() + margin, fields[row]->y() - 4);
        QObject::connect(side, &QPushButton::clicked, side, request.side_handlers[row]);
        // The window grows for the button while the fields keep their width. With fields 200 wide
        // the button starts at 216 and ends at 291, content_width becomes 283 and the window 299,
        // which leaves a margin of 8.
        content_width = std::max(content_width, side->x() + side->width() - margin);
    }
    const int client_width = content_width + 16;
    QDialog* window = dialog.get();
    QPushButton* ok = standard_button(window, "OK", "OKButton");
    ok->move(client_width / 2 - button_width - 4, top);
    ok->setDefault(true);
    QPushButton* cancel = standard_button(window, to_widget_text(platform::cp1251("Отмена")), "CancelButton");
    cancel->move(client_width / 2 + 4, top);
    // One filled field is enough to accept. With all of them empty the notice is shown and the
    // dialog stays open. The vector is captured by copy because it is local to this function and
    // the click comes after it has returned.
    QObject::connect(ok, &QPushButton::clicked, window, [window, fields] {
        for (const QLineEdit* field : fields) {
            if (!field->text().isEmpty()) return window->accept();
        }
        show_notice(platform::cp1251("Пожалуйста, введите требуемые данные!"));
    });
    QObject::connect(cancel, &QPushButton::clicked, window, &QDialog::reject);
    centre_and_fix(*dialog, client_width, top + button_height + margin);
    return dialog;
}

// Cancel and the close box give nullopt; OK gives one text per row, in the order of the prompts.
std::optional<TextList> WidgetDialogs::input(const InputRequest& request) {
    const auto dialog = build_input_dialog(request);
    if (dialog->exec() != QDialog::Accepted) return std::nullopt;
    TextList texts;
    // The names count up from Edit1 without gaps, so the first name not found ends the loop.
    for (int row = 1; const QLineEdit* field = dialog->findChild<QLineEdit*>(QString("Edit%1").arg(row)); ++row) {
        texts.push_back(from_widget_text(field->text()));
    }
    return texts;
}

namespace {

// A file name as a pattern of the file dialog, which splits patterns at blanks and reads only a few
// characters between its brackets: a Latin letter matches in either case, other letters, blanks, brackets
// and wildcard characters match as "?"; "*.*" is every file and "*.mp3" every file of that type.
QString name_pattern(const QString& name) {
    if (name == "*.*") return "*";
    // Only the leading star stays a wildcard. The rest, such as ".mp3", no longer starts with
    // "*.", so this goes one level deep.
    if (name.startsWith("*.")) return "*" + name_pattern(name.mid(1));
    QString pattern;
    for (const QChar c : name) {
        // isDigit and isLetter also accept other scripts, so the bound of 128 keeps those
        // characters for the "?" branch. "a b.mp3" becomes "[aA]?[bB].[mM][pP]3".
        if (c.isDigit() && c.unicode() < 128) {
            pattern += c;
        } else if (c.isLetter() && c.unicode() < 128) {
            pattern += QString("[%1%2]").arg(c.toLower(), c.toUpper());
        } else if (c == '.' || c == '_' || c == '-') {
            pattern += c;
        } else {
            pattern += '?';
        }
    }
    return pattern;
}

// "Песня.mp3|Песня.mp3|Все файлы (*.*)|*.*" becomes "Песня.mp3 (????????[mM][pP]3);;Все файлы (*.*) (*)";
// the patterns of one kind are separated by ";": "*.wav; *.mp3" becomes "*.[wW][aA][vV] *.[mM][pP]3".
QString qt_filter(const std::string& filter) {
    const QStringList parts = to_widget_text(filter).split('|');
    QStringList pairs;
    // Descriptions and patterns alternate, and a last description without a pattern is dropped:
    // "A|*.*|B" gives only "A (*)". An empty filter gives no pairs and an empty result.
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QStringList patterns;
        for (const QString& pattern : parts[i + 1].split(';')) patterns << name_pattern(pattern.trimmed());
        pairs << parts[i] + " (" + patterns.join(' ') + ")";
    }
    return pairs.join(";;");
}

}  // namespace

std::unique_ptr<QFileDialog> WidgetDialogs::build_file_dialog(const std::string& filter) {
    auto dialog = std::make_unique<QFileDialog>(nullptr, QString(), QString(), qt_filter(filter));
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setOption(QFileDialog::HideNameFilterDetails);  // the name, not the pattern made of it
    return dialog;
}

namespace {

// Runs a file dialog from the folder (a drive path), or from the home folder when there is none; the chosen
// file as a drive path.
std::optional<std::string> chosen_file(QFileDialog& dialog, const std::string& folder) {
    const auto native = platform::drive_table().native_path(folder);
    dialog.setDirectory(native ? QString::fromStdString(native->string()) : QDir::homePath());
    // Cancelling and accepting without a file look the same to the caller.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
    return chosen_path(dialog.selectedFiles().first());
}

}  // namespace

std::optional<std::string> WidgetDialogs::open_file(const std::string& filter, const std::string& folder) {
    // The temporary dialog lives until the end of the full expression, so it is still there while
    // chosen_file runs it and reads the selection.
    return chosen_file(*build_file_dialog(filter), folder);
}

std::optional<std::string> WidgetDialogs::save_file(const std::string& folder) {
    QFileDialog dialog;
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // The name may be one that does not exist yet, unlike in build_file_dialog, which asks for an
    // existing file.
    dialog.setFileMode(QFileDialog::AnyFile);
    return chosen_file(dialog, folder);
}

// The height follows the prompt: the tree keeps 435 pixels whatever the prompt's length, and the
// window grows instead. tree_selection later finds the tree by its object name.
std::unique_ptr<QDialog> WidgetDialogs::build_tree_chooser(const TreeRequest& request) {
    constexpr int client_width = 350;
    constexpr int inner_width = client_width - 25;
    auto dialog = new_dialog(request.caption);
    QDialog* window = dialog.get();
    QLabel* prompt = wrapped_label(window, display_text(request.prompt), inner_width);
    prompt->setObjectName("Prompt");
    // The label is widened to the full inner width, and an empty prompt still takes the height of
    // one line.
    prompt->setGeometry(10, 10, inner_width, std::max(prompt->height(), prompt->fontMetrics().height()));
    const int client_height = 500 + prompt->height();
    auto* tree = new QTreeView(window);
    tree->setObjectName("Tree");
    // The tree is the model's parent, so the model lives exactly as long as the view that uses it.
    auto* model = new DriveTreeModel(request.kinds, request.root, tree);
    tree->setModel(model);
    tree->setRootIndex(model->top());
    tree->setHeaderHidden(true);
    // Column 0 stays visible; the model's further columns are hidden, which leaves a plain tree.
    for (int column = 1; column < model->columnCount(); ++column) tree->hideColumn(column);
    tree->setGeometry(10, prompt->height() + 20, inner_width, client_height - prompt->height() - 65);
    // Opened at the home folder, where a person's music usually is; nothing is chosen until they choose.
    if (const QModelIndex home = model->home(); home.isValid()) {
        tree->expand(home);
        tree->selectionModel()->setCurrentIndex(home, QItemSelectionModel::NoUpdate);
        tree->scrollTo(home, QAbstractItemView::PositionAtTop);
    }
    QPushButton* ok = standard_button(window, "OK", "OKButton");
    ok->move(client_width - 180, client_height - 35);
    ok->setDefault(true);
    QPushButton* cancel = standard_button(window, to_widget_text(platform::cp1251("Отмена")), "CancelButton");
    // OK starts at 170 and ends before 245; 15 pixels on, Cancel covers 260 to 335, flush with the
    // tree's right edge.
    cancel->move(ok->geometry().right() + 1 + 15, ok->y());
    QObject::connect(ok, &QPushButton::clicked, window, &QDialog::accept);
    QObject::connect(cancel, &QPushButton::clicked, window, &QDialog::reject);
    centre_and_fix(*dialog, client_width, client_height);
    return dialog;
}

// Works only on a dialog from build_tree_chooser: the tree is looked up by name without a null
// check, and its model is cast to DriveTreeModel unchecked.
std::string WidgetDialogs::tree_selection(const QDialog& chooser) {
    const auto* tree = chooser.findChild<QTreeView*>("Tree");
    const QModelIndexList rows = tree->selectionModel()->selectedRows();
    return rows.isEmpty() ? "" : static_cast<const DriveTreeModel*>(tree->model())->drive_path_of(rows.first());
}

// Two kinds of nothing are kept apart: nullopt when the dialog was cancelled, an empty string when
// OK was pressed with no entry selected.
std::optional<std::string> WidgetDialogs::tree_choice(const TreeRequest& request) {
    const auto dialog = build_tree_chooser(request);
    if (dialog->exec() != QDialog::Accepted) return std::nullopt;
    return tree_selection(*dialog);
}

std::unique_ptr<QDialog> WidgetDialogs::build_error_list(const std::string& caption, const TextList& lines) {
    auto dialog = new_dialog(caption);
    constexpr int client_width = 300;
    constexpr int client_height = 400;
    auto* memo = new QPlainTextEdit(dialog.get());
    memo->setObjectName("Memo");
    memo->setReadOnly(true);
    memo->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    memo->setGeometry(0, 0, client_width, client_height - 40);
    QStringList text;
    // Each entry passes through shown_line before the lines are joined, so the memo gets its whole
    // text in a single call.
    for (const std::string& line : lines) text << shown_line(line);
    memo->setPlainText(text.join('\n'));
    QPushButton* ok = standard_button(dialog.get(), "OK", "OKButton");
    ok->move(client_width / 2 - button_width / 2, client_height - button_height - 10);
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, dialog.get(), &QDialog::accept);
    centre_and_fix(*dialog, client_width, client_height);
    return dialog;
}

void WidgetDialogs::error_list(const std::string& caption, const TextList& lines) {
    build_error_list(caption, lines)->exec();
}

}  // namespace korvint
