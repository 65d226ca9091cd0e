/*
 * Edits a weekly schedule in seven masked fields and answers whether and when work is allowed. The
 * constructor loads the lines and fills the fields from them; typing checks one day, OK checks all
 * seven and writes the file. Both questions about working hours reload the same lines first, so
 * they follow changes made to the file elsewhere. Fields and stored lines differ in separators and
 * blanks, and shown_text and stored_text translate between them.
 */
#include "korvint/dialogs/work_schedule_dialog.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "korvint/app_identity.h"
#include "korvint/date_time_text.h"
#include "korvint/dialogs/forms.h"
#include "korvint/paths.h"
#include "korvint/text_helpers.h"
#include "korvint/text_store.h"
#include "korvint/work_schedule.h"
#include "korvint/dialogs/widget_text.h"
#include "platform/clock.h"
#include "platform/cp1251.h"

namespace korvint {
namespace {

constexpr int client_width = 428;
constexpr int ok_top = 180;
constexpr int button_width = 75;
constexpr int button_height = 25;
constexpr QChar mask_blank = '_';

// Six intervals of optional digits with the literals ".", "-" and the separator between intervals. An input
// mask cannot hold ";" (it ends the mask), so the field shows ", " where the stored text has "; ".
const QString day_mask = QStringLiteral(
    "99.99-99.99, 99.99-99.99, 99.99-99.99, 99.99-99.99, 99.99-99.99, 99.99-99.99;_");
// "09.00-18.00" takes places 0 to 10, the separator place 11 and the blank after it place 12, so
// the next interval starts at 13.
constexpr int interval_step = 13;  // an interval and the separator after it

// Between the stored form (blanks for empty places, "; " between intervals) and the field's text
// ("_" for empty places, ", " between intervals), place by place.
QString shown_text(const QString& stored) {
    // Relies on the fixed columns of the stored text. " 9.00-13.00; 14.00-18.00" becomes
    // "_9.00-13.00, 14.00-18.00": place 0 gets the mask's blank so that the 9 keeps its column,
    // and the blank at place 12 belongs to the separator and stays.
    QString shown = stored;
    for (int i = 0; i < shown.size(); ++i) {
        const int place = i % interval_step;
        if (place == 11) shown[i] = ',';
        if (place < 11 && shown[i] == ' ') shown[i] = mask_blank;
    }
    return shown;
}

QString stored_text(const QString& shown) {
    QString stored = shown;
    for (int i = 0; i < stored.size(); ++i) {
        const int place = i % interval_step;
        if (place == 11) stored[i] = ';';
        if (place < 11 && stored[i] == mask_blank) stored[i] = ' ';
    }
    return stored;
}

const std::array<const char*, 7> day_labels{"Пн:", "Вт:", "Ср:", "Чт:", "Пт:", "Сб:", "Вс:"};

// A narrow font at the largest size that shows all six intervals within the field's width.
QFont fitting_font(const QLineEdit& edit, int width) {
    QFont font(QStringLiteral("DejaVu Sans Condensed"));
    // The mask without its ";_" ending, with zeros for the digit places, is as long as a
    // completely filled field.
    const QString widest = QString(day_mask.left(day_mask.indexOf(';'))).replace('9', '0');
    // Sizes are tried downwards from the field's own. The 10 pixels are room around the text, and
    // 10 is also the smallest size tried, kept even if the text is still too wide.
    for (int pixels = QFontInfo(edit.font()).pixelSize(); pixels > 9; --pixels) {
        font.setPixelSize(pixels);
        if (QFontMetrics(font).horizontalAdvance(widest) + 10 <= width) break;
    }
    return font;
}

}  // namespace

WorkScheduleDialog::WorkScheduleDialog(const std::string& path, const std::string& caption)
    : path_(path.empty() ? exe_folder() + platform::cp1251("\\График работы.txt") : path) {
    // The lines must be loaded before build_editor, which fills the fields from them.
    load_list(lines_, path_);
    static const std::string default_caption = platform::cp1251("График работы программы \"%s\"");
    build_editor(caption.empty() ? fill_template(default_caption, {application_title()}) : caption);
}

WorkScheduleDialog::~WorkScheduleDialog() = default;

void WorkScheduleDialog::build_editor(const std::string& caption) {
    editor_ = std::make_unique<QDialog>(nullptr, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint |
                                                     Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    editor_->setWindowTitle(to_widget_text(caption));
    for (int day = 0; day < 7; ++day) {
        // Rows are 24 pixels apart, from 8 for the first day to 152 for the last, above the OK
        // button at 180.
        const int top = (day + 1) * 24 - 16;
        auto* label = new QLabel(QString::fromUtf8(day_labels[static_cast<size_t>(day)]), editor_.get());
        label->move(8, top);
        auto* edit = new QLineEdit(editor_.get());
        edit->setObjectName(QString("DayEdit%1").arg(day + 1));
        // The mask has to be in place before setText, which fits the text into its places.
        edit->setInputMask(day_mask);
        edit->setFont(fitting_font(*edit, client_width - 40));
        edit->setGeometry(32, top, client_width - 40, edit->sizeHint().height());
        const std::string& tag = weekday_tags()[static_cast<size_t>(day)];
        edit->setText(shown_text(to_widget_text(find_day(lines_, tag).intervals)));
        // textEdited reports only the user's typing, not setText. This matters because show_check
        // uses message_label_, which is still null during this loop.
        QObject::connect(edit, &QLineEdit::textEdited, editor_.get(), [this, day] { show_check(day); });
        day_edits_[static_cast<size_t>(day)] = edit;
    }
    ok_button_ = new QPushButton("OK", editor_.get());
    ok_button_->setObjectName("OKButton");
    ok_button_->setDefault(true);
    ok_button_->setGeometry(client_width - button_width - 8, ok_top, button_width, button_height);
    QObject::connect(ok_button_, &QPushButton::clicked, editor_.get(), [this] { save(); });
    message_label_ = new QLabel(editor_.get());
    message_label_->setObjectName("MessageLabel");
    message_label_->setStyleSheet("color: red");
    message_label_->setGeometry(8, ok_top + 12, client_width - button_width - 24, message_label_->sizeHint().height());
    editor_->setFixedSize(client_width, ok_top + button_height + 8);
}

std::string WorkScheduleDialog::day_text(int day) const {
    // displayText keeps the blank characters of the mask; text() would drop them and shift
    // everything after an empty place out of its column.
    return from_widget_text(stored_text(day_edits_[static_cast<size_t>(day)]->displayText()));
}

void WorkScheduleDialog::show_check(int day) {
    // A correct day has an empty message, which clears an earlier complaint.
    message_label_->setText(to_widget_text(check_day_text(day_text(day)).message));
}

// Stops at the first day with an error and leaves the window open with its message. The file is
// written only after all seven days have passed.
void WorkScheduleDialog::save() {
    for (int day = 0; day < 7; ++day) {
        const DayCheck check = check_day_text(day_text(day));
        if (!check.message.empty()) {
            static const std::string fix_it = platform::cp1251(" Исправьте!");
            message_label_->setText(to_widget_text(check.message + fix_it));
            return;
        }
        const std::string& tag = weekday_tags()[static_cast<size_t>(day)];
        const DayLine found = find_day(lines_, tag);
        // A weekday without a line yet gets the index just past the end. The size is read anew in
        // each round, since an earlier day may have added a line.
        set_line(lines_, found.index >= 0 ? found.index : static_cast<int>(lines_.size()), day_line(tag, check.intervals));
    }
    save_list(lines_, path_);
    editor_->accept();
}

void WorkScheduleDialog::ShowEditor() {
    centre_on_screen(*editor_);
    editor_->exec();
}

bool WorkScheduleDialog::MayWorkNow() {
    reload_list(lines_, path_);
    return may_work_at(lines_, platform::now());
}

std::optional<platform::DateTime> WorkScheduleDialog::NextWorkStart(platform::DateTime from) {
    reload_list(lines_, path_);
    return next_work_start(lines_, from);
}

}  // namespace korvint
