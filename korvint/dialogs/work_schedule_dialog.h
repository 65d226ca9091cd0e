#pragma once
// The work schedule object: the schedule file, the question the player asks before each song, and the
// editor window with one masked field per weekday.
#include <QDialog>

#include <array>
#include <memory>
#include <optional>
#include <string>

#include "korvint/text_list.h"
#include "platform/clock.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace korvint {

class WorkScheduleDialog {
public:
    // An empty path means the program folder's "График работы.txt", an empty caption the default one.
    explicit WorkScheduleDialog(const std::string& path = "", const std::string& caption = "");
    ~WorkScheduleDialog();
    WorkScheduleDialog(const WorkScheduleDialog&) = delete;
    WorkScheduleDialog& operator=(const WorkScheduleDialog&) = delete;

    // Shows the editor modally; OK saves all seven days when every time is right.
    void ShowEditor();
    // Reads the file anew and tells whether now lies in today's working hours.
    bool MayWorkNow();
    // Reads the file anew and tells when working hours next hold, from the moment on (see next_work_start).
    std::optional<platform::DateTime> NextWorkStart(platform::DateTime from);

    QDialog& editor() { return *editor_; }

private:
    void build_editor(const std::string& caption);
    // The field's text in the stored form: the mask's literals, blanks where nothing was typed.
    std::string day_text(int day) const;
    void show_check(int day);
    void save();

    std::string path_;
    TextList lines_;
    std::unique_ptr<QDialog> editor_;
    std::array<QLineEdit*, 7> day_edits_{};
    QLabel* message_label_ = nullptr;
    QPushButton* ok_button_ = nullptr;
};

}  // namespace korvint
