#pragma once
// Who the program is: the application title that fills empty captions, and the author's name that ends
// the library's messages. All texts are Windows-1251.
#include <string>

namespace korvint {

const std::string& application_title();
void set_application_title(const std::string& title);

// The signature at the end of the conversion failure messages ("С уважением, ...").
const std::string& author_name_nominative();
// The addressee in the error report ("Сообщите автору этой программы ...").
const std::string& author_name_dative();

// The maker's contact lines in the about box: two e-mail addresses on two lines, and the web site.
const std::string& contact_email_text();
const std::string& web_site_text();
// What the hidden author panel says beside the photos.
const std::string& author_panel_text();

}  // namespace korvint
