/*
 * Edits a volume schedule file through seven text fields, one for each weekday. The constructor
 * loads the file's lines and fills the fields from them; typing checks the field being edited, and
 * OK checks all seven again before anything is written. The dialog is accepted only after the file
 * has been saved, so a faulty step or a failed write leaves it open with the typed text intact.
 */
#include "windows/volume_schedule_dialog.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include "engine/volume_schedule.h"
#include "korvint/app_identity.h"
#include "korvint/date_time_text.h"
#include "korvint/dialogs/forms.h"
#include "korvint/text_helpers.h"
#include "korvint/text_store.h"
#include "korvint/dialogs/widget_text.h"
#include "platform/cp1251.h"
#include "windows/controls.h"

namespace windows {

namespace {

// Labels, weekday tags and edit fields share one index from 0 to 6, so this order must match that
// of weekday_tags(), or a day's steps would be shown and saved under another day.
const std::array<const char*, 7> day_labels{"Пн:", "Вт:", "Ср:", "Чт:", "Пт:", "Сб:", "Вс:"};
constexpr int field_width = 360;

}  // namespace

VolumeScheduleDialog::VolumeScheduleDialog(std::string path, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      path_(std::move(path)) {
    setObjectName("VolumeScheduleDialog");
    static const std::string caption = platform::cp1251("График громкости программы \"%s\"");
    setWindowTitle(korvint::to_widget_text(korvint::fill_template(caption, {korvint::application_title()})));
    setFont(korvint::form_font());
    korvint::load_list(lines_, path_);
    auto* grid = new QGridLayout(this);
    auto* hint = new QLabel(text("С какого времени какая громкость (%), через \";\", например: 08.00 60; 11.00 80; 19.30 40.\n"
                                 "До первого времени дня звучит громкость, на которой закончился день перед ним."),
                            this);
    grid->addWidget(hint, 0, 0, 1, 2);
    for (int day = 0; day < 7; ++day) {
        grid->addWidget(new QLabel(text(day_labels[static_cast<size_t>(day)]), this), day + 1, 0);
        auto* edit = new QLineEdit(this);
        edit->setObjectName(QString("VolumeDayEdit%1").arg(day + 1));
        edit->setMinimumWidth(field_width);
        const std::string& tag = korvint::weekday_tags()[static_cast<size_t>(day)];
        edit->setText(korvint::to_widget_text(engine::volume_steps_text(engine::day_volume_steps(lines_, tag))));
        // The textEdited signal comes from the user's typing and not from setText, so filling the
        // fields starts no check. The day is captured by value because the loop variable is gone
        // when the handler runs.
        connect(edit, &QLineEdit::textEdited, this, [this, day] { show_check(day); });
        grid->addWidget(edit, day + 1, 1);
        day_edits_[static_cast<size_t>(day)] = edit;
    }
    message_label_ = new QLabel(this);
    message_label_->setObjectName("MessageLabel");
    message_label_->setStyleSheet("color: red");
    // Row 0 holds the hint and rows 1 to 7 the days, which leaves row 8 for the message and row 9
    // for the button.
    grid->addWidget(message_label_, 8, 0, 1, 2);
    auto* ok = new QPushButton("OK", this);
    ok->setObjectName("OKButton");
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, [this] { save(); });
    grid->addWidget(ok, 9, 1, Qt::AlignRight);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    korvint::centre_on_screen(*this);
}

// The message concerns only the field just typed in; a correct text has an empty message, which
// clears the line.
void VolumeScheduleDialog::show_check(int day) {
    const std::string typed = korvint::from_widget_text(day_edits_[static_cast<size_t>(day)]->text());
    message_label_->setText(korvint::to_widget_text(engine::check_volume_steps(typed).message));
}

void VolumeScheduleDialog::save() {
    // The days are written into a copy, so a save that stops halfway leaves the loaded lines as
    // they were. If Wednesday is faulty, the Monday and Tuesday already set in the copy are
    // dropped, and the next OK starts again from the loaded lines.
    korvint::TextList lines = lines_;
    for (int day = 0; day < 7; ++day) {
        const auto check = engine::check_volume_steps(korvint::from_widget_text(day_edits_[static_cast<size_t>(day)]->text()));
        if (!check.message.empty()) {
            static const std::string fix_it = platform::cp1251(" Исправьте!");
            // Both parts are joined while still in the program's own encoding and converted to
            // widget text once.
            message_label_->setText(korvint::to_widget_text(check.message + fix_it));
            return;
        }
        engine::set_volume_day(lines, korvint::weekday_tags()[static_cast<size_t>(day)], check.steps);
    }
    if (!korvint::save_list(lines, path_)) {
        static const std::string unwritable = platform::cp1251("Невозможно записать файл: ");
        message_label_->setText(korvint::to_widget_text(unwritable + path_));
        return;
    }
    accept();
}

}  // namespace windows
