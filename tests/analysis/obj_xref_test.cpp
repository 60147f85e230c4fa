// The object-file cross reference over objects the cross compiler writes: the
// publics, externs and unreferenced publics of each module, the relations, the
// members of an archive, and damaged files.
#include "analysis/objxref/obj_xref.h"
#include "formats/coff/coff_object.h"
#include "platform/process.h"
#include "tests/support/temp_dir.h"

#include <algorithm>
#include <filesystem>
#include <gtest/gtest.h>

namespace scrib::testing {
namespace {

// Compiles C sources with the 32-bit Windows cross compiler into the temporary directory, then
// reads and cross-references the objects.
class ObjXrefTest : public ::testing::Test {
protected:
    // Compiles `source` to an object of the test directory; skips the test
    // without the cross compiler.
    std::string object(const std::string& name, const std::string& source) {
        // The source and the object share the temporary directory and the base name.
        const std::string c = dir.file(name + ".c");
        const std::string o = dir.file(name + ".o");
        testing_support::WriteFile(c, source);
        // An empty path tells the caller that the compiler was missing or failed.
        if (!run({"i686-w64-mingw32-gcc", "-c", "-o", o, c}))
            return {};
        return o;
    }
    // Runs a command with its output discarded; returns false when the command cannot start or
    // exits with a nonzero code.
    bool run(const std::vector<std::string>& argv) {
        platform::ProcessOptions options;
        options.output = platform::StreamSpec::null();
        auto process = platform::Process::start(argv, options);
        if (!process)
            return false;
        process->wait();
        return process->exitCode() == 0;
    }
    // Reads every file into one list before CrossReference, since symbols are matched across all
    // modules; a failed read fails the test and shows the file and the error text.
    std::vector<ObjModule> read(const std::vector<std::string>& files) {
        std::vector<ObjModule> modules;
        for (const std::string& file : files) {
            std::string error;
            EXPECT_TRUE(ReadObjModules(file, modules, error)) << file << ": " << error;
        }
        CrossReference(modules);
        return modules;
    }
    // Finds a public symbol by name in one module through a projection on its name, or returns
    // nullptr.
    static const ObjSymbol* publicOf(const ObjModule& module, std::string_view name) {
        const auto found = std::ranges::find(module.publics, name, &ObjSymbol::name);
        return found == module.publics.end() ? nullptr : &*found;
    }

    testing_support::TempDir dir;
};

// Declares var as the object path and skips the rest of the test when the path is empty;
// GTEST_SKIP returns from the test body.
#define OBJECT_OR_SKIP(var, name, source)                                                          \
    const std::string var = object(name, source);                                                  \
    if (var.empty())                                                                               \
        GTEST_SKIP() << "i686-w64-mingw32-gcc is needed";

// The names carry the leading '_' that the 32-bit target gives C symbols. helper and counter are
// used by b, and lonely by no module.
TEST_F(ObjXrefTest, PublicsExternsAndTheUnreferencedPublic) {
    OBJECT_OR_SKIP(a, "a",
                   "int counter;\nint helper(int a) { return a + 1; }\n"
                   "int lonely(void) { return 7; }\nconst char *label = \"x\";\n");
    OBJECT_OR_SKIP(b, "b",
                   "extern int helper(int);\nextern int counter;\n"
                   "int main(void) { return helper(counter); }\n");
    const std::vector<ObjModule> modules = read({a, b});
    ASSERT_EQ(modules.size(), 2u);
    // The module is named after the source file, not after a.o.
    EXPECT_EQ(modules[0].name, "a.c"); // from the FILE symbol
    ASSERT_TRUE(publicOf(modules[0], "_helper"));
    EXPECT_EQ(publicOf(modules[0], "_helper")->flags, obj_flags::Used);
    EXPECT_EQ(publicOf(modules[0], "_lonely")->flags, obj_flags::Unreferenced);
    EXPECT_EQ(publicOf(modules[0], "_counter")->flags, obj_flags::Used);
    for (const ObjSymbol& symbol : modules[1].externs)
        EXPECT_EQ(symbol.flags, obj_flags::Resolved) << symbol.name;
    // a and b each hold zero for themselves and a different nonzero byte for the other.
    EXPECT_EQ(modules[0].relations, (std::vector<std::uint8_t>{0, 0x01}));
    EXPECT_EQ(modules[1].relations, (std::vector<std::uint8_t>{0x02, 0}));
    // helper and lonely give a's code section a nonzero size.
    EXPECT_GT(modules[0].size(SectionKind::Code), 0u);
    // ".rdata" (the string) and ".rdata$zzz" count as data, like ".data".
    EXPECT_GE(modules[0].size(SectionKind::Data), 4u + 4u);
    // The text lists each public with its state, each extern with its defining module, and the
    // modules each one imports from.
    const std::string text = CrossReferenceText(modules);
    EXPECT_NE(text.find("  public _lonely unreferenced\n"), std::string::npos) << text;
    EXPECT_NE(text.find("  extern _helper defined-in a.c\n"), std::string::npos) << text;
    EXPECT_NE(text.find("  imports-from a.c\n"), std::string::npos) << text;
}

// Both definitions of twice count as used, and the symbol lists both defining modules (0 and 1)
// and its one user (2).
TEST_F(ObjXrefTest, APublicDefinedTwiceAndUsedByAThirdIsUsedInBoth) {
    OBJECT_OR_SKIP(one, "one", "int twice(void) { return 1; }\n");
    OBJECT_OR_SKIP(two, "two", "int twice(void) { return 2; }\n");
    OBJECT_OR_SKIP(user, "user", "int twice(void);\nint main(void) { return twice(); }\n");
    const std::vector<ObjModule> modules = read({one, two, user});
    EXPECT_EQ(publicOf(modules[0], "_twice")->flags, obj_flags::Used);
    EXPECT_EQ(publicOf(modules[1], "_twice")->flags, obj_flags::Used);
    EXPECT_EQ(FindSymbol(modules, "_twice").definedIn, (std::vector<std::size_t>{0, 1}));
    EXPECT_EQ(FindSymbol(modules, "_twice").usedIn, (std::vector<std::size_t>{2}));
}

TEST_F(ObjXrefTest, TheMembersOfAnArchiveAreModules) {
    OBJECT_OR_SKIP(a, "a", "int shared(void) { return 1; }\n");
    OBJECT_OR_SKIP(b, "b", "int shared(void);\nint use(void) { return shared(); }\n");
    const std::string archive = dir.file("libab.a");
    // Packs both objects into one archive; the test is skipped without the cross archiver.
    if (!run({"i686-w64-mingw32-ar", "rcs", archive, a, b}))
        GTEST_SKIP() << "i686-w64-mingw32-ar is needed";
    const std::vector<ObjModule> modules = read({archive});
    ASSERT_EQ(modules.size(), 2u);
    // A member's file is the archive path followed by the member name in parentheses.
    EXPECT_EQ(modules[0].file, archive + "(a.o)");
    // The use in member b marks the public of member a.
    EXPECT_EQ(publicOf(modules[0], "_shared")->flags, obj_flags::Used);
}

// Reads the whole object once, then every third prefix length starting from 0; each prefix either
// fails or gives no more symbols than the whole file.
TEST_F(ObjXrefTest, DamagedAndForeignFilesGiveAnErrorNeverACrash) {
    OBJECT_OR_SKIP(a, "a", "int f(int x) { return x * 2; }\nint g;\n");
    const std::string whole = testing_support::ReadFile(a);
    std::vector<std::uint8_t> bytes(whole.begin(), whole.end());
    // The whole file must parse, or std::get throws and the test fails.
    const auto wholeObject =
        std::get<formats::coff::CoffObject>(formats::coff::ReadCoffObject(bytes));
    // Every cut of the file reads as an error or as an object no larger than the
    // whole one; none reads outside the bytes (the sanitizer run checks that).
    for (std::size_t size = 0; size < bytes.size(); size += 3) {
        const auto result = formats::coff::ReadCoffObject(std::span(bytes).first(size));
        if (const auto* object = std::get_if<formats::coff::CoffObject>(&result)) {
            EXPECT_LE(object->symbols.size(), wholeObject.symbols.size());
        }
    }
    // Plain text is rejected with "Unrecognized file format".
    const std::string text = dir.file("notes.o");
    testing_support::WriteFile(text, "not an object file at all");
    std::vector<ObjModule> modules;
    std::string error;
    EXPECT_FALSE(ReadObjModules(text, modules, error));
    EXPECT_EQ(error, "Unrecognized file format");
    // An archive header whose member size claims far more bytes than the file holds.
    testing_support::WriteFile(
        text, "!<arch>\n/bad            0           0     0     644     99999     `\n");
    EXPECT_FALSE(ReadObjModules(text, modules, error));
    // Neither failed read added a module.
    EXPECT_TRUE(modules.empty());
}

} // namespace
} // namespace scrib::testing
