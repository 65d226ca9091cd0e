/*
 * Checks which file names count as audio and that the file dialog's filter agrees with that rule.
 * The filter is compared as a whole text, and then each extension it is meant to cover is put
 * through is_audio_name.
 */
#include <gtest/gtest.h>

#include "songlists/audio_types.h"

#include "tests/support/program_folder_fixture.h"

using namespace songlists;
using testing_support::cp1251;

// Only what follows the last dot decides: "x.mp3.bak" and "s.flac.part" fail, ".mp3" passes with
// nothing before the dot, and "s.mp3 " fails for its final space.
TEST(AudioName, ExtensionRuleIsExactAfterLowerCasing) {
    const std::pair<const char*, bool> cases[] = {
        {"a.MP3", true},   {"b.txt", false},   {"x.mp3.bak", false}, {"s.midi", true},   {"s.Rmi", true},
        {"s.WmA", true},   {"s.amr", true},    {"s.mid", true},      {"s.wav", true},    {"mp3", false},
        {"s.mp3 ", false}, {"s.mp", false},    {".mp3", true},       {"s.flac", true},   {"s.OGG", true},
        {"s.oga", true},   {"s.opus", true},   {"s.m4a", true},      {"s.AAC", true},    {"s.ape", true},
        {"s.wv", true},    {"s.aiff", true},   {"s.aif", true},      {"film.mp4", false}, {"s.m4v", false},
        {"s.flac.part", false}, {"s.ogv", false}, {"s.wvc", false},
    };
    for (const auto& [name, audio] : cases) EXPECT_EQ(is_audio_name(name), audio) << name;
}

TEST(AudioName, TheFileDialogOffersEveryAudioType) {
    const std::string types =
        "*.mid; *.midi; *.wav; *.mp3; *.wma; *.amr; *.rmi; *.flac; *.ogg; *.oga; *.opus; *.m4a; *.aac; *.ape; "
        "*.wv; *.aiff; *.aif";
    // The same patterns stand twice, in the label's brackets and after the bar, so their order
    // matters too.
    EXPECT_EQ(audio_file_filter(), cp1251("Файл аудио (") + types + ")|" + types);
    for (std::string_view extension : audio_extensions()) {
        EXPECT_TRUE(is_audio_name("a." + std::string(extension))) << extension;
    }
}
