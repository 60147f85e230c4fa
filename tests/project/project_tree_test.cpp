/*
 * Checks how the project tree is built. FunctionGroupSizes splits a count of functions into
 * groups, and FunctionItems sorts the names and titles each group with its first and last name.
 * BuildProjectTree lists the project's files under the project name, asking a callback for each
 * file's functions and showing them only when it answers.
 */
#include "project/project_tree.h"
#include "tests/project/project_fixture.h"

namespace scrib {
namespace {

TEST(ProjectTreeTest, FunctionGroupSizes) {
    struct Case {
        int count;
        std::vector<int> sizes;
    };
    // Fewer than 8 functions give no groups; 8 gives 5 and 3, 45 gives four tens and a remainder
    // of 5, and 101 splits into five groups of 17 and one of 16.
    const Case cases[] = {
        {0, {}},
        {7, {}},
        {8, {5, 3}},
        {19, {10, 9}},
        {20, {10, 10}},
        {40, {10, 10, 10, 10}},
        {45, {10, 10, 10, 10, 5}},
        {51, {15, 15, 15, 6}},
        {100, {15, 15, 15, 15, 15, 15, 10}},
        {101, {17, 17, 17, 17, 17, 16}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FunctionGroupSizes(c.count), c.sizes) << c.count;
}

TEST(ProjectTreeTest, GroupsAreTitledWithTheirFirstAndLastFunction) {
    // Eight unsorted names reach the first grouped count, so they are sorted and split 5 and 3, as
    // FunctionGroupSizes gives for 8.
    const auto items = FunctionItems({"h", "b", "a", "g", "c", "f", "e", "d"});
    ASSERT_EQ(items.size(), 2u);
    EXPECT_EQ(items[0].text, "a - e");
    EXPECT_EQ(items[0].children.size(), 5u);
    EXPECT_EQ(items[1].text, "f - h");
    EXPECT_EQ(items[1].kind, ProjectTreeItem::Kind::Group);
    EXPECT_EQ(items[1].children[0].kind, ProjectTreeItem::Kind::Function);
    // Two names stay below the grouping threshold, so the first item is a function, not a group.
    EXPECT_EQ(FunctionItems({"z", "y"})[0].text, "y") << "a few functions are listed sorted";
}

using ProjectTreeBuildTest = ProjectTest;

TEST_F(ProjectTreeBuildTest, OpenFilesShowTheirFunctions) {
    Project project;
    project.name = "demo";
    project.sourcesDir = "/src";
    project.files = {"main.c", "/abs/util.c", "notes.txt"};
    const ProjectTreeItem root = BuildProjectTree(
        project, [](const std::string& path) -> std::optional<std::vector<std::string>> {
            if (path == "/abs/util.c")
                return std::vector<std::string>{"twice", "half"};
            return std::nullopt;
        });
    EXPECT_EQ(root.text, "demo");
    ASSERT_EQ(root.children.size(), 3u);
    // A relative name is joined to sourcesDir; an absolute one keeps its path and is shown by its
    // file name.
    EXPECT_EQ(root.children[0].path, "/src/main.c");
    EXPECT_FALSE(root.children[0].isOpen);
    EXPECT_TRUE(root.children[0].children.empty());
    EXPECT_EQ(root.children[1].text, "util.c");
    EXPECT_TRUE(root.children[1].isOpen);
    ASSERT_EQ(root.children[1].children.size(), 2u);
    // half comes first because the functions are sorted.
    EXPECT_EQ(root.children[1].children[0].text, "half");
}

} // namespace
} // namespace scrib
