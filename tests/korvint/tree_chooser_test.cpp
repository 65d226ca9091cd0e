/*
 * Checks what the folder and file choosers ask of the tree dialog and what they hand back. A
 * RecordingDialogs built at the start of a test records the requests in trees and answers from
 * tree_choices, where nullopt stands for Cancel. The folder argument works both ways: it goes in
 * as the root of the tree and comes out as the result.
 */
#include <gtest/gtest.h>

#include "korvint/tree_chooser.h"
#include "platform/cp1251.h"
#include "tests/support/recording_dialogs.h"

using namespace korvint;
using testing_support::RecordingDialogs;
using platform::cp1251;

TEST(TreeChooser, EmptyTextsStandForTheChoosersOwn) {
    RecordingDialogs dialogs;
    std::string folder;
    std::string path;
    choose_folder("", "", folder);
    choose_file("", "", path, folder);
    choose_in_tree("", "", tree_folders | tree_files, folder, path);
    choose_in_tree("c", "p", tree_folders, folder, path);
    ASSERT_EQ(dialogs.trees.size(), 4u);
    // choose_file asks for kinds 7, more than tree_folders | tree_files, which is 3.
    // choose_in_tree has a caption of its own but no prompt, so an empty prompt stays empty there.
    const struct {
        std::string caption, prompt;
        int kinds;
    } expected[] = {{cp1251("Дерево папок или файлов"), cp1251("Выберите папку"), 1},
                    {cp1251("Дерево папок или файлов"), cp1251("Выберите файл"), 7},
                    {cp1251("Дерево папок или файлов"), "", 3},
                    {"c", "p", 1}};
    for (size_t i = 0; i < dialogs.trees.size(); ++i) {
        EXPECT_EQ(dialogs.trees[i].caption, expected[i].caption) << i;
        EXPECT_EQ(dialogs.trees[i].prompt, expected[i].prompt) << i;
        EXPECT_EQ(dialogs.trees[i].kinds, expected[i].kinds) << i;
    }
}

TEST(TreeChooser, OkFillsTheOutputsAndCancelEmptiesThem) {
    RecordingDialogs dialogs;
    const std::string song = cp1251("D:\\Музыка\\песня.mp3");
    const struct {
        std::optional<std::string> answer;
        bool result;
        std::string path, folder;
    } cases[] = {{song, true, song, cp1251("D:\\Музыка")},
                 {"", true, "", ""},
                 {std::nullopt, false, "", ""}};
    for (const auto& c : cases) {
        dialogs.tree_choices = {c.answer};
        // Set anew in each round, so that the cancelled case shows both old values being wiped.
        std::string folder = "E:\\old";
        std::string path = "old";
        EXPECT_EQ(choose_file("", "", path, folder), c.result);
        EXPECT_EQ(dialogs.trees.back().root, "E:\\old") << "the folder passed is the tree's root";
        EXPECT_EQ(path, c.path);
        EXPECT_EQ(folder, c.folder);
    }
    std::string folder = "D:\\";
    dialogs.tree_choices = {cp1251("D:\\Музыка")};
    EXPECT_TRUE(choose_folder("", "", folder));
    EXPECT_EQ(folder, cp1251("D:\\Музыка")) << "the folder chosen, not its parent";
    dialogs.tree_choices = {std::nullopt};
    EXPECT_FALSE(choose_folder("", "", folder));
    EXPECT_EQ(folder, "");
}

TEST(TreeChooser, SecondCallWhileOneIsOpenReturnsFalseAtOnce) {
    RecordingDialogs dialogs;
    bool inner_result = true;
    std::string inner = "untouched";
    dialogs.while_showing = [&] {
        // The size test keeps the hook from opening a chooser again during the last call, when
        // trees already holds two requests.
        if (dialogs.trees.size() == 1) inner_result = choose_folder("", "", inner);
    };
    dialogs.tree_choices = {"C:\\", "C:\\"};
    std::string folder;
    EXPECT_TRUE(choose_folder("", "", folder));
    EXPECT_FALSE(inner_result);
    EXPECT_EQ(inner, "untouched");
    EXPECT_EQ(dialogs.trees.size(), 1u);
    EXPECT_TRUE(choose_folder("", "", folder)) << "the chooser is free again once closed";
}
