#pragma once
// The dialog "Обновление программ": the two addresses of the updater list edited, the updater program
// downloaded from the first one and started. The transfer runs while the dialog stays usable; closing the
// dialog gives it up and leaves no file.
#include <QDialog>

#include <memory>

#include "korvint/download.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace korvint {

class UpdaterDialog {
public:
    // The fields are taken from the updater list as it is in memory now.
    explicit UpdaterDialog(const DownloadLimits& limits = {});
    ~UpdaterDialog();
    UpdaterDialog(const UpdaterDialog&) = delete;
    UpdaterDialog& operator=(const UpdaterDialog&) = delete;

    // Centred and shown modally until it is closed.
    void ShowModal();
    QDialog& window() { return *window_; }

private:
    void build();
    int build_updater_row(int top);
    int build_program_row(int top);
    void build_bottom_row(int top);
    void show_status();
    void Button2Click();   // "Загрузить"
    bool old_updater_removed();
    void download_finished();
    void Button5Click();   // "Сохранить и закрыть это окно"

    DownloadLimits limits_;
    std::unique_ptr<QDialog> window_;
    QLineEdit* edit1_ = nullptr;
    QLineEdit* edit2_ = nullptr;
    QLabel* status_ = nullptr;
    std::unique_ptr<FileDownload> download_;
    bool loading_ = false;  // from "Загрузить" until its last message
};

// Shows the dialog modally; a second opening while it is shown returns at once.
void updater_dialog();

}  // namespace korvint
