#pragma once
// The about box of a program: its name in large letters, an optional line that says what it is, its
// version and dates, the maker's contact lines and the author line, with "Фото" for the author's photo.
// Texts are Windows-1251; an empty one leaves its row out (the name always shows).
#include <QDialog>

#include <memory>
#include <string>

namespace korvint {

// Shows the box modally and returns when it is closed.
void show_about_box(const std::string& name, const std::string& description, const std::string& version,
                    const std::string& creation_date, const std::string& change_date);

// The box, built but not shown; tests look at it.
std::unique_ptr<QDialog> build_about_box(const std::string& name, const std::string& description,
                                         const std::string& version, const std::string& creation_date,
                                         const std::string& change_date);

// "Мое фото!": the third author photo at its own size, closed by its close box.
std::unique_ptr<QDialog> build_photo_window();

}  // namespace korvint
