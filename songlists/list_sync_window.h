#pragma once
// The synchronization window "Синхронизация списка песен" (the widget Form7): the source list file
// (Edit1, kept in the registry value "Unit7Edit1Text"), what each of its three flag characters means (RadioGroup1 to 3), whether
// sizes and durations come along (CheckBox1, CheckBox2), and "Запуск", which carries them into the target.
#include <QButtonGroup>
#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>

#include <array>
#include <string>

#include "songlists/list_sync.h"

namespace songlists {

class ListSyncWindow : public QDialog {
public:
    ListSyncWindow();

    // Sets the target list file (a drive path), shows its name and shows the window modally.
    void Open(const std::string& path);

private:
    void build_source_row();
    void build_choices();
    void Button1Click();
    void Button2Click();
    SyncChoices choices() const;
    void show_status(const std::string& text);

    std::string target_path_;
    bool running_ = false;
    QLabel* Label1 = nullptr;
    QLineEdit* Edit1 = nullptr;
    std::array<QButtonGroup*, 3> radio_groups_{};
    QCheckBox* CheckBox1 = nullptr;
    QCheckBox* CheckBox2 = nullptr;
    QLabel* status_panel_ = nullptr;
};

}  // namespace songlists
