/*
 * Checks the list of update addresses, a global updater_list that is kept as internet.ini in the
 * program folder. load_updater_list fills the list from the file or with a default, and
 * register_with_updater then completes it and writes it back, so the tests load before they
 * register. The fixture gives each test its own folder and update host.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "korvint/text_store.h"
#include "korvint/updater_list.h"
#include "tests/support/program_folder_fixture.h"

using namespace korvint;
using testing_support::cp1251;
using testing_support::ProgramFolder;
using testing_support::read_bytes;
using testing_support::write_bytes;

namespace {

class UpdaterList : public testing::Test {
protected:
    UpdaterList() { setenv("MELODRONIK_UPDATE_HOST", "updates.test", 1); }
    ~UpdaterList() override {
        // The environment and the list outlive the fixture, so both are reset here, or the next
        // test would start with this one's values.
        unsetenv("MELODRONIK_UPDATE_HOST");
        updater_list.clear();
    }
    std::string file() { return read_bytes(folder.native() / "internet.ini"); }

    ProgramFolder folder;
};

}  // namespace

TEST_F(UpdaterList, SetLineReplacesOnlyWhenAskedOrEmptyAndSavesOnlyWhenAsked) {
    const struct {
        TextList before;
        int index;
        bool replace;
        TextList after;
    } cases[] = {
        {{"a", "b"}, 1, false, {"a", "b"}},
        {{"a", "b"}, 1, true, {"a", "new"}},
        {{"a", ""}, 1, false, {"a", "new"}},
        {{"a"}, 3, false, {"a", "", "", "new"}},
        {{"a"}, -1, true, {"a"}},
    };
    for (const auto& c : cases) {
        updater_list = c.before;
        set_updater_line(c.index, "new", c.replace, false);
        EXPECT_EQ(updater_list, c.after) << c.index << c.replace;
    }
    // Has to come before the saving call below, since it shows that the calls above wrote no file.
    EXPECT_FALSE(std::filesystem::exists(folder.native() / "internet.ini"));
    set_updater_line(0, "first", true, true);
    EXPECT_EQ(file(), "first\r\n");
}

TEST_F(UpdaterList, FirstStartWritesTheFourLines) {
    load_updater_list();
    EXPECT_EQ(updater_list, TextList{"http://updates.test/my_program/vestnovik"});
    EXPECT_FALSE(std::filesystem::exists(folder.native() / "internet.ini")) << "the default is not saved";
    register_with_updater();
    EXPECT_EQ(file(), cp1251("http://updates.test/my_program/vestnovik\r\n\r\nhttp://updates.test/my_program/melodronik\r\n"
                             "<file name='melodronik' caption='Мелодроник' size='1438208' data='20190716'>\r\n"));
}

TEST_F(UpdaterList, EveryStartKeepsTheAddressesAndRenewsTheDescription) {
    write_bytes(folder.native() / "internet.ini", "http://a/\r\nline 2\r\nhttp://b/\r\n<file name='old'>\r\nextra\r\n");
    unsetenv("MELODRONIK_UPDATE_HOST");
    load_updater_list();
    register_with_updater();
    EXPECT_EQ(file(), cp1251("http://a/\r\nline 2\r\nhttp://b/\r\n"
                             "<file name='melodronik' caption='Мелодроник' size='1438208' data='20190716'>\r\nextra\r\n"));
    write_bytes(folder.native() / "internet.ini", "\r\nline 2\r\n");
    load_updater_list();
    EXPECT_EQ(updater_list[0], "http://updates.melodronik.example.org/my_program/vestnovik")
        << "the built-in site without the variable";
}

TEST_F(UpdaterList, ProgramAddressIsTheFirstWebAddressFromLineThreeOnOrLineTwo) {
    const struct {
        TextList lines;
        int index;
    } cases[] = {
        {{"http://u", "two", "http://p"}, 2},
        {{"http://u", "two", "", "<file>", "http://later"}, 4},
        {{"http://u", "two", "", "<file>"}, 1},
        {{}, 1},
    };
    for (const auto& c : cases) {
        updater_list = c.lines;
        EXPECT_EQ(program_address_line(), c.index);
    }
}
