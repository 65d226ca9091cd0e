/*
 * Asks for a rating with six buttons and hands the choice to rate_song. A button stores its digit
 * in chosen_ and ends the modal loop, after which choose_rating returns what chosen_ holds.
 */
#include "songlists/rating_window.h"

#include <QPushButton>

#include "korvint/paths.h"
#include "korvint/dialogs/forms.h"
#include "korvint/dialogs/widget_text.h"
#include "songlists/rating.h"
#include "songlists/song_record.h"

namespace songlists {

RatingWindow::RatingWindow()
    : QDialog(nullptr, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
    setObjectName("Form8");
    setWindowTitle(QString::fromUtf8("Оценка песни"));
    setFixedSize(317, 81);
    setFont(korvint::form_font());
    auto* label = new QLabel(QString::fromUtf8("Поставьте оценку для этой песни (мелодии):"), this);
    label->setObjectName("Label1");
    label->move(8, 4);
    Label2 = new QLabel(this);
    Label2->setObjectName("Label2");
    Label2->setGeometry(8, 22, 301, 16);
    for (int digit = 1; digit <= 6; ++digit) {
        auto* button = new QPushButton(QString::number(digit), this);
        button->setObjectName(QString("Button%1").arg(digit));
        // Steps of 51 put "1" at x = 8 and "6" at 263, whose right edge at 293 still fits the
        // width of 317.
        button->setGeometry(8 + (digit - 1) * 51, 44, 30, 30);
        // The digit is captured by value, as the loop variable is gone when a button is clicked.
        connect(button, &QPushButton::clicked, this, [this, digit] {
            chosen_ = static_cast<char>('0' + digit);
            accept();
        });
    }
    korvint::centre_on_screen(*this);
}

std::string RatingWindow::Ocenka(korvint::TextList& list, const std::string& list_path, const std::string& record) {
    const char chosen = choose_rating(record);
    return rate_song(list, list_path, record, chosen);
}

char RatingWindow::choose_rating(const std::string& record) {
    Label2->setText(korvint::to_widget_text(korvint::file_name_of(song_path(record))));
    // Reset at each showing: otherwise closing the dialog without a choice would return the rating
    // given to the previous song.
    chosen_ = '+';
    exec();
    return chosen_;
}

}  // namespace songlists
