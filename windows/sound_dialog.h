#pragma once
// The "Звук..." dialog: every sound setting of "Настройки звука.txt" (the volume in force, the ceiling that
// holds while the program is locked, loudness normalisation and its target, the fade at the end of work
// hours, the crossfade between songs) and the button of the volume schedule's editor.
#include <QDialog>

#include <optional>
#include <string>

#include "engine/sound_settings.h"

class QCheckBox;
class QSpinBox;

namespace windows {

class SoundDialog : public QDialog {
public:
    // `schedule_path`: the volume schedule file its button edits.
    SoundDialog(const engine::SoundSettings& settings, std::string schedule_path, QWidget* parent = nullptr);

    // The settings as the dialog shows them.
    engine::SoundSettings settings() const;

    // Shows the dialog modally; the settings chosen, or none when it was cancelled or closed.
    static std::optional<engine::SoundSettings> ask(const engine::SoundSettings& settings, const std::string& schedule_path,
                                                    QWidget* parent = nullptr);

private:
    std::string schedule_path_;
    QSpinBox* volume_ = nullptr;
    QSpinBox* ceiling_ = nullptr;
    QCheckBox* normalize_ = nullptr;
    QSpinBox* target_ = nullptr;
    QCheckBox* closing_fade_ = nullptr;
    QSpinBox* crossfade_ = nullptr;
};

}  // namespace windows
