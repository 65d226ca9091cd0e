#include "korvint/app_identity.h"

#include "platform/cp1251.h"

namespace korvint {
namespace {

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

}  // namespace korvint
