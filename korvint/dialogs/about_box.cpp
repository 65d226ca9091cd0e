/*
 * Builds the about box and the photo window without a layout manager: each label measures itself
 * and is moved to a running position. One Layout value passes from the title through the rows to
 * the buttons and gathers the content width and the next free top. The order matters: the title
 * sets both values, the rows extend them, and the buttons come last because they read the finished
 * geometry of the labels. Only then is the size of the box fixed.
 */
#include "korvint/dialogs/about_box.h"

#include <QLabel>
#include <QPushButton>

#include "korvint/app_identity.h"
#include "korvint/dialogs/author_photos.h"
#include "korvint/dialogs/forms.h"
#include "korvint/text_helpers.h"
#include "korvint/dialogs/widget_text.h"
#include "platform/cp1251.h"

namespace korvint {
namespace {

constexpr int margin = 8;
constexpr int button_width = 75;
constexpr int button_height = 25;

// The running values of the layout: the content width and the top of the next row.
struct Layout {
    QDialog& box;
    int width = 0;
    int y = 0;
};

// Sized at once, since callers read its width and height before the box is ever shown. The parent
// owns the label and deletes it.
QLabel* fitted_label(QWidget* parent, const QString& text, const char* name = "") {
    auto* label = new QLabel(text, parent);
    label->setObjectName(name);
    label->adjustSize();
    return label;
}

// A caption at the left margin and its value in blue at `x`; the value widens the box. A caption that
// reaches `x` in this font pushes its value to the right, so that the two never run together.
void add_row(Layout& at, int x, const char* utf8_caption, const std::string& value, const char* name) {
    if (*utf8_caption) {
        QLabel* caption = fitted_label(&at.box, QString::fromUtf8(utf8_caption));
        caption->move(margin, at.y);
        // With x at 100, a caption 98 wide starts at 8 and ends at 106, so its value moves to 110;
        // one 60 wide leaves the value at 100.
        x = std::max(x, caption->x() + caption->width() + 4);
    }
    QLabel* shown = fitted_label(&at.box, display_text(value), name);
    QPalette blue = shown->palette();
    blue.setColor(QPalette::WindowText, Qt::blue);
    shown->setPalette(blue);
    shown->move(x, at.y);
    at.width = std::max(at.width, shown->x() + shown->width() + margin);
    at.y += shown->height() + 4;
}

void add_row_when_given(Layout& at, int x, const char* utf8_caption, const std::string& value, const char* name) {
    if (!value.empty()) add_row(at, x, utf8_caption, value, name);
}

// Overwrites the width and the row position instead of extending them, so it has to run before any
// row is added. The 16 is the margin counted on both sides.
QLabel* add_title(Layout& at, const std::string& name) {
    QLabel* title = new QLabel(to_widget_text(name), &at.box);
    title->setObjectName("Title");
    QFont font = title->font();
    font.setPointSize(14);
    font.setBold(true);
    title->setFont(font);
    QPalette maroon = title->palette();
    maroon.setColor(QPalette::WindowText, QColor(128, 0, 0));
    title->setPalette(maroon);
    title->adjustSize();
    title->move(margin, margin);
    at.width = title->width() + 16;
    at.y = title->height() + 16;
    return title;
}

void add_contacts(Layout& at) {
    at.y += 4;
    QLabel* heading = fitted_label(&at.box, QString::fromUtf8("Мои координаты:"), "Coordinates");
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    // Measured a second time: fitted_label sized it for the normal font, and bold text needs more
    // room.
    heading->adjustSize();
    heading->move(margin, at.y);
    at.y += heading->height() + 4;
    add_row(at, 45, "E-mail:", contact_email_text(), "Email");
    add_row(at, 45, "Сайт:", web_site_text(), "Site");
    at.y += 4;
    add_row(at, 132, "Автор этой программы:", author_name_nominative(), "Author");
    at.y += 4;
}

// The buttons stand at the right over the last rows. When a row reaches under them, the box widens so
// that they stand right of it, and nothing is hidden under a button.
int left_clear_of_rows(const QDialog& box, const QRect& buttons, int left) {
    for (const QLabel* label : box.findChildren<QLabel*>()) {
        const QRect row = label->geometry();
        // QRect's bottom() is the last pixel line inside the rectangle, so equality counts too: a
        // label that shares a single line with the buttons is beside them.
        const bool beside = row.top() <= buttons.bottom() && row.bottom() >= buttons.top();
        if (beside) left = std::max(left, row.x() + row.width() + margin);
    }
    return left;
}

void add_buttons(Layout& at) {
    auto* ok = new QPushButton("OK", &at.box);
    ok->setObjectName("OKButton");
    ok->setDefault(true);
    auto* photo = new QPushButton(QString::fromUtf8("Фото"), &at.box);
    photo->setObjectName("PhotoButton");
    // Counted upwards from the end of the rows. With at.y at 200, OK spans 143 to 168 and leaves
    // 32 below it; the photo button starts at 110 and ends at 135, which leaves 8 between the two.
    const int ok_top = at.y - button_height - 32;
    const int photo_top = at.y - 2 * button_height - 40;
    // Only the vertical extent of this rectangle is used; its left edge of 0 has no meaning, as
    // the left position is what is being looked for.
    const QRect buttons(0, photo_top, button_width, ok_top + button_height - photo_top);
    const int left = left_clear_of_rows(at.box, buttons, at.width - button_width - margin);
    // The search starts at the old width less 83 and can only move right, so the box never gets
    // narrower here: a width of 300 starts at 217, and a row that ends at 240 moves the buttons to
    // 248 and the width to 331.
    at.width = left + button_width + margin;
    ok->setGeometry(left, ok_top, button_width, button_height);
    photo->setGeometry(left, photo_top, button_width, button_height);
    QDialog* box = &at.box;
    QObject::connect(ok, &QPushButton::clicked, box, &QDialog::accept);
    // The temporary pointer lives until the end of the full expression, so the window exists for
    // the whole modal loop and is freed when exec() returns.
    QObject::connect(photo, &QPushButton::clicked, box, [] { build_photo_window()->exec(); });
}

}  // namespace

std::unique_ptr<QDialog> build_about_box(const std::string& name, const std::string& description,
                                         const std::string& version, const std::string& creation_date,
                                         const std::string& change_date) {
    // With CustomizeWindowHint only the hints named here apply: the title bar has no close box,
    // and the box is left by OK or Esc.
    auto box = std::make_unique<QDialog>(nullptr, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint |
                                                      Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    // Set before any label exists: the children inherit this font, and their measured sizes, which
    // the whole layout rests on, depend on it.
    box->setFont(form_font());
    box->setWindowTitle(to_widget_text(fill_template(platform::cp1251("О программе \"%s\""), {name})));
    Layout at{*box};
    const QLabel* title = add_title(at, name);
    if (!description.empty()) {
        // Moves the row position up by 8, so that the description starts right at the title's
        // lower edge: a title 24 high ends at 32, and the row starts there and not at 40.
        at.y = title->height() + margin;
        add_row(at, margin, "", description, "Description");
        at.y += 4;
    }
    add_row_when_given(at, 100, "Версия:", version, "Version");
    add_row_when_given(at, 100, "Дата создания:", creation_date, "CreationDate");
    add_row_when_given(at, 100, "Дата изменения:", change_date, "ChangeDate");
    add_contacts(at);
    add_buttons(at);
    box->setFixedSize(at.width, at.y);
    // Centred only now, once the size is final.
    centre_on_screen(*box);
    return box;
}

void show_about_box(const std::string& name, const std::string& description, const std::string& version,
                    const std::string& creation_date, const std::string& change_date) {
    build_about_box(name, description, version, creation_date, change_date)->exec();
}

std::unique_ptr<QDialog> build_photo_window() {
    auto window = std::make_unique<QDialog>(nullptr, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint |
                                                         Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                                         Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    window->setWindowTitle(QString::fromUtf8("Мое фото!"));
    // Number 2 is the loudspeaker. The label and the window both take their size from the picture,
    // so a change of the photo's size needs no change here.
    const QPixmap photo = author_photo(2);
    auto* picture = new QLabel(window.get());
    picture->setObjectName("Image1");
    picture->setPixmap(photo);
    picture->setGeometry(photo.rect());
    window->setFixedSize(photo.size());
    centre_on_screen(*window);
    return window;
}

}  // namespace korvint
