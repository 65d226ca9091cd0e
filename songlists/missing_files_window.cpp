/*
 * Shows the missing songs in a list box and passes the user's choices to a MissingFiles object,
 * which does the repairs. Each command is followed by a refresh that fills the box again and
 * starts a timer. The timer closes the window from within its event loop once the box is empty,
 * whether the last song has just been repaired or there was none at the start.
 */
#include "songlists/missing_files_window.h"

#include <QLabel>
#include <QPushButton>

#include "korvint/app_identity.h"
#include "korvint/dialogs/forms.h"
#include "korvint/dialogs/widget_text.h"
#include "platform/cp1251.h"

namespace songlists {
namespace {

std::string caption() { return korvint::application_title() + platform::cp1251(": Несуществующие файлы"); }

}  // namespace

MissingFilesWindow::MissingFilesWindow(korvint::TextList& list, const std::string& list_path)
    : QDialog(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                           Qt::WindowCloseButtonHint),
      missing_(list, list_path) {
    setObjectName("Form6");
    setWindowTitle(korvint::to_widget_text(caption()));
    setFixedSize(249, 271);
    setFont(korvint::form_font());
    auto* label = new QLabel(QString::fromUtf8("Список несуществующих файлов:"), this);
    label->setObjectName("Label1");
    label->move(8, 8);
    ListBox1 = new QListWidget(this);
    ListBox1->setObjectName("ListBox1");
    ListBox1->setGeometry(8, 28, 233, 200);
    // Rows are added in the order of names(), so a row number is directly the item that select
    // expects.
    connect(ListBox1, &QListWidget::currentRowChanged, this, [this](int row) { missing_.select(row); });
    connect(ListBox1, &QListWidget::itemDoubleClicked, this, [this] {
        missing_.change();
        refresh();
    });
    const struct {
        const char* name;
        const char* text;
        int x;
    } buttons[] = {{"Button1", "Изменить...", 8}, {"Button2", "Удалить", 88}, {"Button3", "Закрыть", 168}};
    for (const auto& b : buttons) {
        auto* button = new QPushButton(QString::fromUtf8(b.text), this);
        button->setObjectName(b.name);
        button->setGeometry(b.x, 238, 73, 25);
    }
    // The buttons are found again by object name, so the names set in the loop must match these.
    findChild<QPushButton*>("Button1")->setDefault(true);
    connect(findChild<QPushButton*>("Button1"), &QPushButton::clicked, this, [this] {
        missing_.change();
        refresh();
    });
    connect(findChild<QPushButton*>("Button2"), &QPushButton::clicked, this, [this] {
        missing_.remove();
        refresh();
    });
    connect(findChild<QPushButton*>("Button3"), &QPushButton::clicked, this, [this] { Button3Click(); });
    Timer1.setInterval(10);
    connect(&Timer1, &QTimer::timeout, this, [this] {
        if (ListBox1->count() > 0) return;
        // Stopped first, so that no further tick calls Button3Click while this call is still busy
        // with its notice.
        Timer1.stop();
        Button3Click();
    });
    korvint::centre_on_screen(*this);
}

void MissingFilesWindow::refresh() {
    // Read before missing_.refresh(), which resets it to -1.
    const int current = missing_.current();
    missing_.refresh();
    // Keeps row changes caused by the refilling from reaching select as if the user had made them.
    QSignalBlocker quiet(ListBox1);
    ListBox1->clear();
    for (const std::string& name : missing_.names()) ListBox1->addItem(korvint::to_widget_text(name));
    // After a deletion the first missing song stays the one the commands act on.
    if (current >= 0 && !missing_.names().empty()) missing_.select(0);
    Timer1.start();
}

// The timer is started before exec() but can only fire once the event loop runs, so even an empty
// list opens the window before the notice and the closing.
void MissingFilesWindow::show_missing() {
    missing_.refresh();  // a new showing starts without a current entry
    refresh();
    exec();
}

void MissingFilesWindow::Button3Click() {
    missing_.close_check(caption());
    accept();
}

}  // namespace songlists
