/*
 * Opens text windows that edit lines and read or write them as files. Lines enter the editor
 * through show_lines and come back through memo_lines, which convert between the program's texts
 * and Qt's. Two members decide where saving goes: file_name_, which the status bar also shows, and
 * save_asks_, which blocks a direct save until a name was picked in the window. Opening a file and
 * saving under a new name both end in choose_file_name, which lifts that block.
 */
#include "korvint/dialogs/notepad.h"

#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QStatusBar>

#include "korvint/dialogs/about_box.h"
#include "korvint/dialog_seam.h"
#include "korvint/dialogs/forms.h"
#include "korvint/input_dialog.h"
#include "korvint/path_text.h"
#include "korvint/paths.h"
#include "korvint/text_store.h"
#include "korvint/dialogs/widget_text.h"
#include "platform/cp1251.h"

namespace korvint {
namespace {

constexpr int first_font_size = 8;

// The memo and the label are children of the window, so Qt deletes them with it and the raw
// pointers need no cleanup.
class Notepad : public QMainWindow {
public:
    Notepad(const std::string& caption, const TextList& lines, const std::string& file_name, NotepadFile file,
            QWidget* owner)
        : QMainWindow(owner, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                   Qt::WindowSystemMenuHint | Qt::WindowMaximizeButtonHint |
                                   Qt::WindowCloseButtonHint),
          memo_(new QPlainTextEdit(this)),
          panel_(new QLabel(this)),
          save_asks_(file == NotepadFile::shown_only) {
        setObjectName("Notepad");
        setFont(form_font());
        setWindowTitle(caption.empty() ? QString::fromUtf8("Блокнот") : to_widget_text(caption));
        memo_->setObjectName("Memo");
        memo_->setLineWrapMode(QPlainTextEdit::NoWrap);
        memo_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        memo_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        setCentralWidget(memo_);
        statusBar()->setObjectName("StatusBar");
        statusBar()->addWidget(panel_, 1);
        build_menus();
        set_font_size(first_font_size);
        show_lines(lines);
        set_file_name(file_name);
        // The size comes first, because centring works from the window's present size.
        resize(600, 400);
        centre_on_screen(*this);
    }

private:
    void build_menus() {
        QMenu* file = menuBar()->addMenu(QString::fromUtf8("Файл"));
        file->addAction(QString::fromUtf8("Создать"), [this] { create(); });
        file->addAction(QString::fromUtf8("Открыть..."), [this] { open(); });
        file->addAction(QString::fromUtf8("Сохранить"), [this] { save(); });
        file->addAction(QString::fromUtf8("Сохранить как..."), [this] { save_as(); });
        file->addSeparator();
        file->addAction(QString::fromUtf8("Выход"), [this] { close(); });
        QMenu* size = menuBar()->addMenu(QString::fromUtf8("Размер"));
        for (int points : {8, 10, 12, 14, 18, 20}) {
            size->addAction(QString::fromUtf8("%1 пт").arg(points), [this, points] { set_font_size(points); });
        }
        size->addAction(QString::fromUtf8("Другой..."), [this] { ask_font_size(); });
        QMenu* help = menuBar()->addMenu(QString::fromUtf8("Справка"));
        help->addAction(QString::fromUtf8("О программе..."), [] {
            show_about_box(platform::cp1251("Блокнот"),
                           platform::cp1251("Это подпрограмма, входящая в компект основных программ"), "1.2.1",
                           "14.07.2015", "01.04.2018");
        });
    }

    // Leaves save_asks_ as it was; the empty name by itself sends the next save to save_as.
    void create() {
        memo_->clear();
        set_file_name("");
    }

    void open() {
        const std::optional<std::string> chosen = dialogs().open_file("", folder_of(file_name_));
        // Giving up the file choice leaves text, name and save_asks_ untouched.
        if (!chosen) return;
        TextList lines;
        load_list(lines, *chosen);
        show_lines(lines);
        choose_file_name(*chosen);
    }

    void save() {
        // Without a name there is nothing to write to, and a shown_only name is merely a source,
        // so both cases go through the file choice.
        if (file_name_.empty() || save_asks_) return save_as();
        save_list(memo_lines(), file_name_);
    }

    void save_as() {
        const std::optional<std::string> chosen = dialogs().save_file(folder_of(file_name_));
        if (!chosen) return;
        save_list(memo_lines(), *chosen);
        choose_file_name(*chosen);
    }

    void ask_font_size() {
        const int points = input_number(platform::cp1251("Блокнот"),
                                        platform::cp1251("Пожалуйста, введите размер шрифта:"), font_size_);
        // QFont needs a point size above zero, so any other answer keeps the present font.
        if (points > 0) set_font_size(points);
    }

    void set_font_size(int points) {
        font_size_ = points;
        QFont font = form_font();
        // form_font gives its size in pixels; setting a point size replaces that, so the menu's
        // numbers hold as points.
        font.setPointSize(points);
        memo_->setFont(font);
    }

    // The memo holds every line with its line break, as the lines of a file; its last, empty line after
    // the final break is no line of the text.
    void show_lines(const TextList& lines) {
        QString text;
        // The last line gets a break too: the lines "a" and "b" become "a\nb\n", and an empty list
        // gives an empty memo.
        for (const std::string& line : lines) text += to_widget_text(line) + '\n';
        memo_->setPlainText(text);
    }
    TextList memo_lines() const { return split_lines(from_widget_text(memo_->toPlainText())); }

    // file_name_ is assigned nowhere else, which keeps the status bar in step with the name that
    // save uses.
    void set_file_name(const std::string& file_name) {
        file_name_ = file_name;
        panel_->setText(shown_path(file_name));
    }
    // A name chosen in this window is the one "Сохранить" writes from now on.
    void choose_file_name(const std::string& file_name) {
        save_asks_ = false;
        set_file_name(file_name);
    }

    QPlainTextEdit* memo_;
    QLabel* panel_;
    std::string file_name_;
    bool save_asks_;
    int font_size_ = first_font_size;
};

}  // namespace

void show_notepad(const std::string& caption, const TextList& lines, const std::string& file_name, NotepadFile file,
                  QWidget* owner) {
    // Lives until the program ends (or its owner goes), as every notepad window does; closing only hides it.
    auto* notepad = new Notepad(caption, lines, file_name, file, owner);
    notepad->show();
    // Showing alone may leave the new window behind others; raising and activating ask for it in
    // front, with the keyboard focus.
    notepad->raise();
    notepad->activateWindow();
}

}  // namespace korvint
