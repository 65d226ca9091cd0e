/*
 * Serves the program's identity texts as references to function-local statics, built on first call
 * and kept until exit, so callers may hold on to them. Cyrillic texts pass through
 * platform::cp1251 once, at that first call. Only the title can change later.
 */
#include "korvint/app_identity.h"

#include "platform/cp1251.h"

namespace korvint {
namespace {

// The getter and the setter both reach this one string, so a reference taken from
// application_title() earlier shows a later title too. A new title is stored as given, so it must
// already be Windows-1251.
std::string& title() {
    static std::string text = platform::cp1251("Мелодроник");
    return text;
}

}  // namespace

const std::string& application_title() { return title(); }

void set_application_title(const std::string& new_title) { title() = new_title; }

const std::string& author_name_nominative() {
    static const std::string name = platform::cp1251("команда Мелодроника");
    return name;
}

const std::string& author_name_dative() {
    static const std::string name = platform::cp1251("команде Мелодроника");
    return name;
}

// Addresses of the reserved example domain: the program names no real mailbox or site.
const std::string& contact_email_text() {
    static const std::string text = "melodronik@example.org\r\nkomanda@example.org";
    return text;
}

const std::string& web_site_text() {
    static const std::string text = "www.example.org/melodronik";
    return text;
}

const std::string& author_panel_text() {
    static const std::string text = platform::cp1251(
        "Мелодроник играет музыку весь день, без человека у компьютера: песню за песней из списков, "
        "в часы, которые разрешает график работы.\r\n\r\n"
        "Его пишет и улучшает команда Мелодроника. Картинки слева нарисованы самой программой: "
        "ноты, пластинка и громкоговоритель вместо фотографий.\r\n\r\n"
        "Спасибо, что слушаете музыку вместе с нами!");
    return text;
}

}  // namespace korvint
