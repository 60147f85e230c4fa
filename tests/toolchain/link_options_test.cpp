/*
 * Checks the moxlnk command-line parser and its helpers by their results. It covers how arguments
 * sort into options, objects, resources, definition files and libraries, and the default output
 * name. It also covers the exact refusal messages, where a library name resolves, and how an entry
 * name is decorated. Each test builds its own LinkOptions, so nothing carries from one test to the
 * next.
 */
#include "tests/support/temp_dir.h"
#include "toolchain/moxlnk/link_options.h"

#include <gtest/gtest.h>

namespace {

using toolchain::LinkOptions;

// ParseLinkArguments always needs a string to write its message into. When error is null, the
// message goes to a local string that the caller never sees.
std::optional<LinkOptions> parse(std::vector<std::string> arguments, std::string* error = nullptr) {
    std::string ignored;
    return toolchain::ParseLinkArguments(arguments, error ? *error : ignored);
}

// Anything that is not an option is sorted by its ending: .obj, .res and .def each go to their own
// list. The .lib names, .a paths and -l names all stay libraries, in the order given. The import
// library takes the output name with .lib, so foo.dll gives foo.lib.
TEST(LinkArguments, MakefileLinkLineIsSortedByKind) {
    const std::optional<LinkOptions> options =
        parse({"-s", "-dll", "-entry", "Start", "-map", "foo.map", "-nounderscores", "-o",
               "foo.dll", "a.obj", "b.res", "exports.def", "user32.lib", "/x/libz.a", "-lgdi32"});
    ASSERT_TRUE(options);
    EXPECT_TRUE(options->strip);
    EXPECT_TRUE(options->dll);
    EXPECT_TRUE(options->noUnderscores);
    EXPECT_EQ(options->entry, "Start");
    EXPECT_EQ(options->mapFile, "foo.map");
    EXPECT_EQ(options->output, "foo.dll");
    EXPECT_EQ(options->objects, std::vector<std::string>{"a.obj"});
    EXPECT_EQ(options->resources, std::vector<std::string>{"b.res"});
    EXPECT_EQ(options->definitions, std::vector<std::string>{"exports.def"});
    EXPECT_EQ(options->libraries, (std::vector<std::string>{"user32.lib", "/x/libz.a", "-lgdi32"}));
    EXPECT_EQ(toolchain::ImportLibraryPath(*options), "foo.lib");
}

TEST(LinkArguments, SubsystemAndDefaultOutput) {
    EXPECT_EQ(parse({"-subsystem", "windows", "w.obj"})->subsystem,
              LinkOptions::Subsystem::Windows);
    EXPECT_EQ(parse({"main.obj"})->subsystem, LinkOptions::Subsystem::Console);
    // The default output is the first object's base name without its directory, so dir/main.obj
    // gives main.exe; with -dll, lib.obj gives lib.dll.
    EXPECT_EQ(parse({"dir/main.obj", "x.obj"})->output, "main.exe");
    EXPECT_EQ(parse({"-dll", "lib.obj"})->output, "lib.dll");
}

TEST(LinkArguments, Refusals) {
    struct Case {
        std::vector<std::string> arguments;
        const char* error;
    };
    // An option that takes a value is refused when it ends the line, and so is a line with a
    // library but no object.
    const Case cases[] = {
        {{"-subsystem", "native", "a.obj"}, "unknown subsystem native (console or windows)"},
        {{"-frobnicate", "a.obj"}, "unknown option -frobnicate"},
        {{"a.obj", "-o"}, "option -o needs a value"},
        {{"-o", "x.exe", "kernel32.lib"}, "no object files given"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(parse(c.arguments, &error));
        EXPECT_EQ(error, c.error);
    }
}

TEST(LinkLibraries, FoundInTheFirstSearchDirectoryElseLeftToTheCrossLinker) {
    testing_support::TempDir first, second;
    testing_support::WriteFile(second.file("mine.lib"), "!<arch>\n");
    testing_support::WriteFile(first.file("both.lib"), "!<arch>\n");
    testing_support::WriteFile(second.file("both.lib"), "!<arch>\n");
    const std::vector<std::string> dirs = {first.path().string(), second.path().string()};

    // The first directory holding the file wins. A name found nowhere becomes a -l name with the
    // lib prefix and the .lib or .a ending dropped, and a -l name passes through unchanged.
    EXPECT_EQ(toolchain::LibraryArgument("mine.lib", dirs), second.file("mine.lib"));
    EXPECT_EQ(toolchain::LibraryArgument("both.lib", dirs), first.file("both.lib"));
    EXPECT_EQ(toolchain::LibraryArgument("user32.lib", dirs), "-luser32");
    EXPECT_EQ(toolchain::LibraryArgument("libfoo.a", dirs), "-lfoo");
    EXPECT_EQ(toolchain::LibraryArgument("-lgdi32", dirs), "-lgdi32");
    // A path is taken as it is, never searched for.
    EXPECT_FALSE(toolchain::FindLibrary(first.file("mine.lib"), dirs));
}

TEST(LinkEntry, DllEntriesAreStdcallWithThreeArguments) {
    LinkOptions dll;
    dll.dll = true;
    dll.entry = "LibInit";
    // A DLL entry gets a leading underscore and @12, for three four-byte arguments. _Own@12 is
    // kept as it is, and a program entry gains only the underscore.
    EXPECT_EQ(toolchain::EntrySymbol(dll), "_LibInit@12");
    dll.entry = "_Own@12";
    EXPECT_EQ(toolchain::EntrySymbol(dll), "_Own@12");
    LinkOptions program;
    program.entry = "start";
    EXPECT_EQ(toolchain::EntrySymbol(program), "_start");
}

} // namespace
