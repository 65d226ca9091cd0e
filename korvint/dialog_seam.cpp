#include "korvint/dialog_seam.h"

#include <cstdio>

#include "platform/cp1251.h"

namespace korvint {
namespace {

class ConsoleDialogs : public Dialogs {
public:
    int message(const MessageRequest& request) override {
        std::fprintf(stderr, "[%s] %s\n", platform::to_utf8(request.caption).c_str(),
                     platform::to_utf8(request.text).c_str());
        return 3;
    }
    std::optional<TextList> input(const InputRequest& request) override {
        std::fprintf(stderr, "[%s] input cancelled\n", platform::to_utf8(request.caption).c_str());
        return std::nullopt;
    }
    std::optional<std::string> open_file(const std::string&, const std::string&) override { return std::nullopt; }
    std::optional<std::string> save_file(const std::string&) override { return std::nullopt; }
    std::optional<std::string> tree_choice(const TreeRequest&) override { return std::nullopt; }
    void error_list(const std::string& caption, const TextList& lines) override {
        std::fprintf(stderr, "[%s]\n", platform::to_utf8(caption).c_str());
        for (const std::string& line : lines) std::fprintf(stderr, "%s\n", platform::to_utf8(line).c_str());
    }
};

ConsoleDialogs& console_dialogs() {
    static ConsoleDialogs console;
    return console;
}

// Hands out a reference to the pointer itself, so that reading and replacing share one variable.
// As a local static it is set on first use and so never depends on the order in which source files
// are initialised.
Dialogs*& installed() {
    static Dialogs* current = &console_dialogs();
    return current;
}

}  // namespace

Dialogs& dialogs() { return *installed(); }

// Nothing is deleted or taken over here: the installed object stays the caller's and must live
// until it is replaced.
void install_dialogs(Dialogs* new_dialogs) { installed() = new_dialogs ? new_dialogs : &console_dialogs(); }

}  // namespace korvint
