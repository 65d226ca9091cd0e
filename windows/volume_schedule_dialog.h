#pragma once
// The editor of the volume schedule "График громкости.txt": one field a weekday with its steps
// ("08.00 60; 11.00 80"), a red line that names the first faulty step, and OK, which saves all seven days
// when every step is right.
#include <QDialog>

#include <array>
#include <string>

#include "korvint/text_list.h"

class QLabel;
class QLineEdit;

namespace windows {

class VolumeScheduleDialog : public QDialog {
public:
    explicit VolumeScheduleDialog(std::string path, QWidget* parent = nullptr);

private:
    void show_check(int day);
    void save();

    std::string path_;
    korvint::TextList lines_;
    std::array<QLineEdit*, 7> day_edits_{};
    QLabel* message_label_ = nullptr;
};

}  // namespace windows
