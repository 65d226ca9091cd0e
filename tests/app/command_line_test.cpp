/*
 * Checks the three outcomes of app::answer_command_line: an answer on the output stream with code
 * 0, a complaint on the error stream with code 2, or no code and no text, which lets the program
 * run. Each test walks a table of argument lists through answer(), which catches both streams as
 * strings.
 */
#include "app/command_line.h"

#include <gtest/gtest.h>

#include <sstream>

namespace {

struct Answer {
    std::optional<int> exit_code;
    std::string out;
    std::string err;
};

Answer answer(const std::vector<std::string>& arguments) {
    std::ostringstream out;
    std::ostringstream err;
    const std::optional<int> exit_code = app::answer_command_line("melodronik", arguments, out, err);
    return {exit_code, out.str(), err.str()};
}

}  // namespace

// In the last case "offscreen" is the value of -platform, and the --version behind it must still
// be answered.
TEST(CommandLine, HelpAndVersionAnswerOnTheStandardOutputAndEnd) {
    const struct {
        std::vector<std::string> arguments;
        std::string text;
    } cases[] = {{{"--help"}, "--version"},
                 {{"-h"}, "Использование: melodronik"},
                 {{"--version"}, "Мелодроник 16.07.2019\n"},
                 {{"-v"}, "16.07.2019"},
                 {{"-platform", "offscreen", "--version"}, "16.07.2019"}};
    for (const auto& c : cases) {
        const Answer a = answer(c.arguments);
        EXPECT_EQ(a.exit_code, 0) << c.arguments.front();
        EXPECT_NE(a.out.find(c.text), std::string::npos) << a.out;
        EXPECT_EQ(a.err, "");
    }
}

TEST(CommandLine, AnythingUnknownEndsWithCodeTwoAndNamesIt) {
    // The argument to be named stands last in each list, so back() gives the expected name; a lone
    // -platform lacks its value and is refused as well. Only the first element spells out its
    // type, from which the loop deduces the type of the bare braces.
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{"--bogus"}, {"song.mp3"}, {"-platform", "offscreen", "-x"}, {"-platform"}}) {
        const Answer a = answer(arguments);
        EXPECT_EQ(a.exit_code, 2) << arguments.back();
        EXPECT_NE(a.err.find("неизвестный параметр \"" + arguments.back() + "\""), std::string::npos) << a.err;
        EXPECT_NE(a.err.find("melodronik --help"), std::string::npos);
        EXPECT_EQ(a.out, "");
    }
}

TEST(CommandLine, NoArgumentsOrQtsOwnOptionsRunTheProgram) {
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{}, {"-platform", "offscreen"}, {"-style=fusion", "-reverse"}}) {
        const Answer a = answer(arguments);
        EXPECT_EQ(a.exit_code, std::nullopt);
        EXPECT_EQ(a.out + a.err, "");
    }
}
