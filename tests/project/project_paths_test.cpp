/*
 * Checks the path helpers: FullPath resolves a bare or dot-relative name against the current
 * directory the fixture sets, while the name-part helpers split, replace and join path pieces as
 * plain strings.
 */
#include "project/project_paths.h"
#include "tests/project/project_fixture.h"

namespace scrib {
namespace {

using ProjectPathsTest = ProjectTest;

TEST_F(ProjectPathsTest, MakeFullPathFollowsTheCurrentDirectory) {
    std::filesystem::create_directories(WorkFile("a/b"));
    SetCurrentDirectory(WorkFile("a/b"));
    const std::string here = WorkFile("a/b");
    struct Case {
        std::string name;
        std::string expected;
    };
    // Only a bare name or one starting with ./ or ../ is joined to the current directory; ../../x
    // climbs from a/b back to the work root, while an absolute or sub/ name comes back unchanged.
    const Case cases[] = {
        {"main.c", here + "/main.c"},
        {"./main.c", here + "/main.c"},
        {"../main.c", WorkFile("a") + "/main.c"},
        {"../../x/main.c", Work() + "/x/main.c"},
        {"/abs/main.c", "/abs/main.c"},
        {"sub/main.c", "sub/main.c"}, // a name with a directory is kept
        {"Main.C", here + "/Main.C"}, // never changes case
    };
    for (const Case& c : cases)
        EXPECT_EQ(FullPath(c.name), c.expected) << c.name;
    // Checked once after all cases: resolving ../ must not leave the process in another directory.
    EXPECT_EQ(CurrentDirectory(), here) << "resolving ../ keeps the current directory";
}

TEST(ProjectNamesTest, PartsOfNames) {
    EXPECT_EQ(FileNameOf("/a/b/c.d.e"), "c.d.e");
    // A dot in a directory name does not count, so the expected extension is empty.
    EXPECT_EQ(ExtensionOf("/a.b/c"), "");
    EXPECT_EQ(ExtensionOf("/a/MAIN.C"), "C");
    // WithExtension drops the directory as well as swapping the extension, and keeps the stem's
    // case.
    EXPECT_EQ(WithExtension("/src/Main.C", "obj"), "Main.obj");
    EXPECT_EQ(WithExtension("/src.d/Makefile", "res"), "Makefile.res");
    // Joining onto the root must not double the separator.
    EXPECT_EQ(JoinPath("/", "a"), "/a");
    EXPECT_EQ(JoinPath("/x", "a"), "/x/a");
}

} // namespace
} // namespace scrib
