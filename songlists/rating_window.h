#pragma once
// The rating dialog (the widget Form8): six buttons "1" to "6" for the song's rating.
#include <QDialog>
#include <QLabel>

#include "korvint/text_list.h"

namespace songlists {

class RatingWindow : public QDialog {
public:
    RatingWindow();

    // Shows the dialog for a record of the list; the record after the rating (unchanged when the dialog
    // was closed without a choice).
    std::string Ocenka(korvint::TextList& list, const std::string& list_path, const std::string& record);
    // Shows the dialog for the record: the rating chosen, '+' when the dialog was closed without a choice.
    // The dialog lets the program run; a caller whose list may change meanwhile rates afterwards with
    // rate_song, finding the song again there.
    char choose_rating(const std::string& record);

private:
    QLabel* Label2 = nullptr;
    char chosen_ = '+';
};

}  // namespace songlists
