// Wildcard matching: letter case never matters, a pattern without wildcards finds exactly the texts that
// contain it, a text with "?" put in place of some of its characters still matches, and a prepared pattern
// gives the same answer for every text it is asked about.
#include "fuzz/fuzz_target.h"
#include "korvint/wildcard.h"
#include "platform/cp1251.h"

namespace {

bool has_wildcard(const std::string& text) { return text.find_first_of("*?") != std::string::npos; }

// The text with "?" at every second place from the first.
std::string with_question_marks(std::string text) {
    for (size_t i = 0; i < text.size(); i += 2) text[i] = '?';
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const auto [pattern, text] = fuzz::two_texts(data, size);
    const korvint::WildcardPattern prepared(pattern);
    const bool matched = korvint::wildcard_match(pattern, text);
    prepared.matches(pattern);
    fuzz::require(prepared.matches(text) == matched, "a prepared pattern matches as a fresh one");
    fuzz::require(korvint::wildcard_match(platform::upper_cp1251(pattern), platform::lower_cp1251(text)) == matched,
                  "letter case does not matter");
    if (!has_wildcard(pattern)) {
        const bool contained = platform::lower_cp1251(text).find(platform::lower_cp1251(pattern)) != std::string::npos;
        fuzz::require(matched == contained, "a plain pattern finds the texts that contain it");
    }
    if (!has_wildcard(text)) {
        fuzz::require(korvint::wildcard_match(with_question_marks(text), text), "\"?\" stands for any character");
    }
    return 0;
}
