/*
 * Builds a fixed-size form from the sound settings it is given and hands back a new set of
 * settings when the user confirms. The usual way in is the static call, which creates the dialog,
 * runs it modally and reads the widgets only after OK. Until then the widgets alone hold the
 * user's changes, so cancelling needs no undoing. The volume schedule is the exception: its button
 * opens a separate editor that writes its own file, whatever then becomes of this dialog.
 */
#include "windows/sound_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QPushButton>
#include <QSpinBox>

#include "korvint/app_identity.h"
#include "korvint/dialogs/forms.h"
#include "korvint/text_helpers.h"
#include "korvint/dialogs/widget_text.h"
#include "platform/cp1251.h"
#include "windows/controls.h"
#include "windows/volume_schedule_dialog.h"

namespace windows {

namespace {

// The range goes in before the value because a new QSpinBox spans 0 to 99 and clamps: a volume of
// 100 set first would end up as 99. A value outside the given range is clamped too, so a stored
// 130 in a box of 0 to 100 shows, and is returned after OK, as 100.
QSpinBox* spin_box(QWidget* parent, const char* name, int lowest, int highest, int value, const char* suffix) {
    auto* box = new QSpinBox(parent);
    box->setObjectName(name);
    box->setRange(lowest, highest);
    box->setValue(value);
    box->setSuffix(text(suffix));
    return box;
}

QCheckBox* check_box(QWidget* parent, const char* name, const char* caption, bool on) {
    auto* box = new QCheckBox(text(caption), parent);
    box->setObjectName(name);
    box->setChecked(on);
    return box;
}

}  // namespace

// Every widget has the dialog as its parent and is deleted with it, so the member pointers own
// nothing. The schedule path is kept as a copy because the button's handler uses it after the
// constructor has returned.
SoundDialog::SoundDialog(const engine::SoundSettings& settings, std::string schedule_path, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint),
      schedule_path_(std::move(schedule_path)) {
    setObjectName("SoundDialog");
    static const std::string caption = platform::cp1251("Звук программы \"%s\"");
    setWindowTitle(korvint::to_widget_text(korvint::fill_template(caption, {korvint::application_title()})));
    setFont(korvint::form_font());
    auto* form = new QFormLayout(this);
    volume_ = spin_box(this, "VolumeEdit", 0, 100, settings.volume, " %");
    form->addRow(text("Громкость программы:"), volume_);
    ceiling_ = spin_box(this, "CeilingEdit", 0, 100, settings.ceiling, " %");
    ceiling_->setToolTip(text("Пока программа заблокирована PIN-кодом, громкость нельзя поднять выше этого предела"));
    form->addRow(text("Предел громкости при блокировке:"), ceiling_);
    normalize_ = check_box(this, "NormalizeBox", "Выравнивать громкость песен (EBU R128)", settings.normalize);
    form->addRow(normalize_);
    target_ = spin_box(this, "TargetEdit", engine::lowest_target_loudness, engine::highest_target_loudness,
                       settings.target_loudness, " LUFS");
    form->addRow(text("Целевая громкость:"), target_);
    closing_fade_ = check_box(this, "ClosingFadeBox", "Плавно затухать в конце рабочего времени (5 с)", settings.closing_fade);
    form->addRow(closing_fade_);
    crossfade_ = spin_box(this, "CrossfadeEdit", 0, engine::longest_crossfade, settings.crossfade, " с");
    // Qt shows this text in place of the number at the box's minimum, so the lower bound must stay
    // 0 for the word to mean no crossfade. The value read back is still 0.
    crossfade_->setSpecialValueText(text("нет"));
    crossfade_->setToolTip(text("Следующая песня начинается за столько секунд до конца предыдущей, и они плавно "
                                "сменяют друг друга; \"нет\" - без паузы, но и без наложения"));
    form->addRow(text("Плавный переход между песнями:"), crossfade_);
    auto* schedule = new QPushButton(text("График громкости..."), this);
    schedule->setObjectName("VolumeScheduleButton");
    // The editor runs modally on top of this dialog and reads the schedule file afresh at each
    // click. Its OK saves at once, and Cancel here does not take that back.
    connect(schedule, &QPushButton::clicked, this, [this] { VolumeScheduleDialog(schedule_path_, this).exec(); });
    form->addRow(schedule);
    auto* buttons = new QDialogButtonBox(this);
    buttons->addButton("OK", QDialogButtonBox::AcceptRole)->setObjectName("OKButton");
    buttons->addButton(text("Отмена"), QDialogButtonBox::RejectRole)->setObjectName("CancelButton");
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    form->addRow(buttons);
    // The layout keeps the window at the size its rows ask for, so the user cannot resize it.
    form->setSizeConstraint(QLayout::SetFixedSize);
    korvint::centre_on_screen(*this);
}

// The values are matched to the fields of SoundSettings by position, so this order must follow
// that type. Two swapped numbers, such as volume and ceiling, would still compile.
engine::SoundSettings SoundDialog::settings() const {
    return {volume_->value(), ceiling_->value(), normalize_->isChecked(), target_->value(), closing_fade_->isChecked(),
            crossfade_->value()};
}

std::optional<engine::SoundSettings> SoundDialog::ask(const engine::SoundSettings& settings, const std::string& schedule_path,
                                                      QWidget* parent) {
    SoundDialog dialog(settings, schedule_path, parent);
    // Cancel, Esc and the window's close button all end as a rejection and give no settings. After
    // OK the dialog is only hidden, so its widgets can still be read on the next line.
    if (dialog.exec() != QDialog::Accepted) return std::nullopt;
    return dialog.settings();
}

}  // namespace windows
