/*
 * Gives the fuzz targets their common ground: cutting the input into texts, aborting on a broken
 * property, and counting messages without a user. silence_dialogs has to run before
 * messages_shown, because it installs the counting dialogs and creates the application whose
 * events are processed. The count only grows over the life of the process, so a target compares
 * two readings instead of expecting zero.
 */
#include "fuzz/fuzz_target.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstdlib>

#include "korvint/dialog_seam.h"

namespace fuzz {
namespace {

class CountingDialogs : public korvint::Dialogs {
public:
    int message(const korvint::MessageRequest&) override {
        ++shown;
        return 3;
    }
    std::optional<korvint::TextList> input(const korvint::InputRequest&) override { return std::nullopt; }
    std::optional<std::string> open_file(const std::string&, const std::string&) override { return std::nullopt; }
    std::optional<std::string> save_file(const std::string&) override { return std::nullopt; }
    std::optional<std::string> tree_choice(const korvint::TreeRequest&) override { return std::nullopt; }
    void error_list(const std::string&, const korvint::TextList&) override {}

    int shown = 0;
};

// The single instance that is both installed and read for the count; as a static it outlives each
// input.
CountingDialogs& counting_dialogs() {
    static CountingDialogs dialogs;
    return dialogs;
}

}  // namespace

void require(bool holds, const char* property) {
    if (holds) return;
    std::fprintf(stderr, "property broken: %s\n", property);
    std::abort();
}

std::string text_of(const std::uint8_t* data, std::size_t size) {
    // The length is passed along, so zero bytes inside the input are kept.
    return std::string(reinterpret_cast<const char*>(data), size);
}

std::pair<std::string, std::string> two_texts(const std::uint8_t* data, std::size_t size) {
    const std::string text = text_of(data, size);
    const size_t zero = text.find('\0');
    if (zero == std::string::npos) return {text, {}};
    // Only the first zero byte splits; later ones stay in the second text.
    return {text.substr(0, zero), text.substr(zero + 1)};
}

void silence_dialogs() {
    // The static's initialiser runs once per process, though targets call this for each input.
    static const bool installed = [] {
        korvint::install_dialogs(&counting_dialogs());
        return true;
    }();
    (void)installed;
    // A conversion's message comes from the event loop.
    static int argc = 0;
    // QCoreApplication keeps a reference to argc, so argc has to be static as well.
    static QCoreApplication application(argc, nullptr);
}

// The loop turns before the count is read, so that the messages asked for so far are shown.
int messages_shown() {
    QCoreApplication::processEvents();
    return counting_dialogs().shown;
}

}  // namespace fuzz
