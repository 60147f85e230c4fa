// The tools of the compiler root driven as a build drives them: through a
// makefile and make.exe, with the command lines the generated makefiles use.
#include "tests/support/temp_dir.h"
#include "tests/toolchain/tool_runner.h"

#include <chrono>
#include <cstdint>
#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using testing_support::ReadFile;
using testing_support::WriteFile;
using toolchain_testing::RootDir;
using toolchain_testing::RunTool;

// The few header fields these tests look at.
struct PeFacts {
    // valid is set only when the file starts with MZ, holds a PE signature at the offset its
    // header gives, and names the i386 machine. Otherwise every field stays 0.
    bool valid = false;
    std::uint16_t characteristics = 0;
    std::uint16_t subsystem = 0;
    // The file offset of the COFF symbol table, which is 0 when the image has none.
    std::uint32_t symbolTable = 0;
};

// Reads size bytes at at as a little-endian number, starting from the highest byte: 4C 01 with
// size 2 gives 0x014C. bytes.at throws std::out_of_range rather than reading past a short file.
std::uint32_t le(const std::string& bytes, std::size_t at, int size) {
    std::uint32_t value = 0;
    for (int i = size - 1; i >= 0; --i)
        value = value << 8 | static_cast<unsigned char>(bytes.at(at + i));
    return value;
}

PeFacts readPe(const fs::path& path) {
    const std::string bytes = ReadFile(path.string());
    PeFacts facts;
    if (bytes.size() < 0x40 || bytes.compare(0, 2, "MZ") != 0)
        return facts;
    // The PE header's offset is stored at 0x3C of the MZ header.
    const std::size_t pe = le(bytes, 0x3C, 4);
    if (bytes.compare(pe, 4, std::string("PE\0\0", 4)) != 0 || le(bytes, pe + 4, 2) != 0x14C)
        return facts;
    facts.valid = true;
    // Offsets count from the PE signature. The COFF header starts 4 bytes in, so the symbol-table
    // pointer is at +12 and the characteristics at +22.
    facts.symbolTable = le(bytes, pe + 12, 4);
    facts.characteristics = static_cast<std::uint16_t>(le(bytes, pe + 22, 2));
    // The optional header follows the 4-byte signature and the 20-byte COFF header, and its
    // subsystem field lies 68 bytes into it.
    facts.subsystem = static_cast<std::uint16_t>(le(bytes, pe + 24 + 68, 2));
    return facts;
}

// The DLL bit of the characteristics and the console subsystem value, as the PE format defines
// them.
constexpr std::uint16_t kDllFlag = 0x2000;
constexpr std::uint16_t kConsoleSubsystem = 3;

class StandInTools : public testing::Test {
protected:
    // Writes a small project in which main.c calls twice from util.c and Add from small.dll. The
    // Makefile has the shape of a generated one, with absolute paths to the tools and sources.
    // foo.exe links small.lib, the import library that the DLL link writes, and lists small.dll as
    // a prerequisite so that library exists first.
    void SetUp() override {
        fs::create_directories(src());
        fs::create_directories(makeDir());
        WriteFile(src("main.c"), "#include <stdio.h>\n#include \"util.h\"\n"
                                 "int __stdcall Add(int a, int b);\n"
                                 "int main(void) { printf(\"%d\\n\", Add(twice(21), 1)); }\n");
        WriteFile(src("util.c"), "#include \"util.h\"\nint twice(int x) { return 2 * x; }\n");
        WriteFile(src("util.h"), "int twice(int x);\n");
        WriteFile(src("small.c"), "__declspec(dllexport) int __stdcall Add(int a, int b)\n"
                                  "{ return a + b; }\n");
        const std::string root = RootDir().string();
        WriteFile((makeDir() / "Makefile").string(),
                  "# Scrib Makefile for project foo\n"
                  "CFLAGS=-I" +
                      root +
                      "/include  -g2 \n"
                      "CC=" +
                      root +
                      "/bin/mox.exe\n"
                      "LINKER=" +
                      root +
                      "/bin/moxlnk.exe\n"
                      "foo.exe:\tmain.obj util.obj small.dll Makefile\n"
                      "\t$(LINKER)  -subsystem console -o foo.exe main.obj util.obj small.lib "
                      "kernel32.lib\n"
                      "small.dll:\tsmall.obj Makefile\n"
                      "\t$(LINKER)  -dll -o small.dll small.obj\n"
                      "main.obj: " +
                      src("main.c") + " " + src("util.h") +
                      "\n"
                      "\t$(CC) -c $(CFLAGS) " +
                      src("main.c") +
                      "\n"
                      "util.obj: " +
                      src("util.c") + " " + src("util.h") +
                      "\n"
                      "\t$(CC) -c $(CFLAGS) " +
                      src("util.c") +
                      "\n"
                      "small.obj: " +
                      src("small.c") +
                      "\n"
                      "\t$(CC) -c $(CFLAGS) " +
                      src("small.c") + "\n");
    }

    // The sources live in src and the build runs in mox, so objects and images land apart from the
    // sources.
    fs::path src() const { return dir_.path() / "src"; }
    std::string src(const char* name) const { return (src() / name).string(); }
    fs::path makeDir() const { return dir_.path() / "mox"; }

    testing_support::TempDir dir_;
};

TEST_F(StandInTools, MakeBuildsAConsoleProgramAndADllAndAnswersTheUpToDateQuestion) {
    // Before any build, make -q answers 199 for out of date; after the build it answers 0.
    EXPECT_EQ(RunTool("make.exe", {"-q"}, makeDir()).exitCode, 199);

    const auto build = RunTool("make.exe", {}, makeDir());
    ASSERT_EQ(build.exitCode, 0) << build.output;

    const PeFacts program = readPe(makeDir() / "foo.exe");
    ASSERT_TRUE(program.valid);
    EXPECT_EQ(program.subsystem, kConsoleSubsystem);
    EXPECT_EQ(program.characteristics & kDllFlag, 0);
    // The link line has no -s, so the symbol-table offset must be non-zero.
    EXPECT_NE(program.symbolTable, 0u) << "the COFF symbol table is kept";
    const PeFacts dll = readPe(makeDir() / "small.dll");
    ASSERT_TRUE(dll.valid);
    EXPECT_NE(dll.characteristics & kDllFlag, 0);
    EXPECT_TRUE(fs::exists(makeDir() / "small.lib")) << "import library beside the DLL";

    EXPECT_EQ(RunTool("make.exe", {"-q"}, makeDir()).exitCode, 0);
    // The header is edited after the build: everything built before it is older.
    const auto earlier = fs::file_time_type::clock::now() - std::chrono::seconds(10);
    for (const char* built : {"main.obj", "util.obj", "small.obj", "foo.exe", "small.dll"})
        fs::last_write_time(makeDir() / built, earlier);
    EXPECT_EQ(RunTool("make.exe", {"-q"}, makeDir()).exitCode, 199);
    EXPECT_EQ(RunTool("make.exe", {}, makeDir()).exitCode, 0);
    EXPECT_EQ(RunTool("make.exe", {"-q"}, makeDir()).exitCode, 0);
}

TEST_F(StandInTools, CompilerErrorsNameTheFullPathAndLine) {
    WriteFile(src("bad.c"), "int ok;\nint f( { }\n");
    const auto result = RunTool("mox.exe", {"-c", "../src/bad.c"}, makeDir());
    EXPECT_NE(result.exitCode, 0);
    EXPECT_NE(result.output.find("Error " + src("bad.c") + ": 2 "), std::string::npos)
        << result.output;
    // A failed compile leaves no object file behind.
    EXPECT_FALSE(fs::exists(makeDir() / "bad.obj"));
}

TEST_F(StandInTools, DependencyListingNamesTheUsersHeadersOnly) {
    fs::create_directories(dir_.path() / "inc");
    WriteFile((dir_.path() / "inc" / "defs.h").string(), "#define N 3\n");
    WriteFile(src("uses.c"), "#include <stdio.h>\n#include <windows.h>\n#include \"util.h\"\n"
                             "#include \"defs.h\"\nint v = N;\n");
    // -M with -Fo writes the listing to deps.txt in the working directory.
    const auto result = RunTool("mox.exe",
                                {"-M", "-Fodeps.txt", "-I" + (dir_.path() / "inc").string(),
                                 "-I" + (RootDir() / "include").string(), src("uses.c")},
                                makeDir());
    ASSERT_EQ(result.exitCode, 0) << result.output;
    // Only quoted includes appear, in include order, each ending in CRLF. util.h is found beside
    // the source and defs.h through -I inc, while stdio.h and windows.h are left out even though
    // the root include directory is searched.
    EXPECT_EQ(ReadFile((makeDir() / "deps.txt").string()),
              src("util.h") + "\r\n" + (dir_.path() / "inc" / "defs.h").string() + "\r\n");
}

TEST_F(StandInTools, DependencyListingOfAMissingHeaderFails) {
    WriteFile(src("lost.c"), "#include \"nothere.h\"\n");
    const auto result = RunTool("mox.exe", {"-M", "-Fodeps.txt", src("lost.c")}, makeDir());
    EXPECT_NE(result.exitCode, 0);
    EXPECT_NE(result.output.find("Error " + src("lost.c") + ": 1 nothere.h"), std::string::npos)
        << result.output;
}

TEST_F(StandInTools, AMissingCrossToolNamesItsDebianPackage) {
    // PATH names only the temporary directory, which holds no tools.
    const toolchain_testing::Environment noTools = {{"PATH", dir_.path().string()}};
    struct Case {
        const char* tool;
        std::vector<std::string> arguments;
        const char* package;
    };
    const Case cases[] = {
        {"mox.exe", {"-c", "a.c"}, "gcc-mingw-w64-i686"},
        {"moxlnk.exe", {"a.obj"}, "gcc-mingw-w64-i686"},
        {"moxlib", {"/OUT:x.lib", "a.obj"}, "binutils-mingw-w64-i686"},
        {"mrc.exe", {"a.rc"}, "binutils-mingw-w64-i686"},
        {"make.exe", {}, "make"},
        {"f2c.exe", {"a.f"}, "f2c"},
    };
    for (const Case& c : cases) {
        // Each tool must fail and name the package that provides what it lacks.
        const auto result = RunTool(c.tool, c.arguments, makeDir(), noTools);
        EXPECT_NE(result.exitCode, 0) << c.tool;
        EXPECT_NE(result.output.find(std::string("install the Debian package ") + c.package),
                  std::string::npos)
            << c.tool << ": " << result.output;
    }
}

TEST_F(StandInTools, ResourcesAndStaticLibrariesLinkIn) {
    WriteFile(src("app.rc"), "#include <windows.h>\nSTRINGTABLE\nBEGIN\n 1 \"hello\"\nEND\n");
    const auto resource = RunTool("mrc.exe", {"-I" + src().string(), src("app.rc")}, makeDir());
    ASSERT_EQ(resource.exitCode, 0) << resource.output;
    ASSERT_TRUE(fs::exists(makeDir() / "app.res"));
    WriteFile(src("win.c"), "#include \"util.h\"\nint main(void) { return twice(1); }\n");
    // A single mox call compiles both sources, producing util.obj and win.obj.
    ASSERT_EQ(RunTool("mox.exe", {"-c", src("util.c"), src("win.c")}, makeDir()).exitCode, 0);
    const auto library = RunTool("moxlib", {"/OUT:util.lib", "util.obj"}, makeDir());
    ASSERT_EQ(library.exitCode, 0) << library.output;
    // The link line mixes an object, a compiled resource and a static library built by moxlib.
    const auto link = RunTool(
        "moxlnk.exe", {"-subsystem", "windows", "-o", "app.exe", "win.obj", "app.res", "util.lib"},
        makeDir());
    ASSERT_EQ(link.exitCode, 0) << link.output;
    EXPECT_EQ(readPe(makeDir() / "app.exe").subsystem, 2); // Windows GUI

    WriteFile(src("broken.rc"), "STRINGTABLE\nBEGIN\n 1 \"a\"\n FOO\nEND\n");
    // FOO inside the STRINGTABLE must make mrc fail, name the file and leave no broken.res.
    const auto error = RunTool("mrc.exe", {src("broken.rc")}, makeDir());
    EXPECT_NE(error.exitCode, 0);
    EXPECT_NE(error.output.find("Error " + src("broken.rc") + ": "), std::string::npos)
        << error.output;
    EXPECT_FALSE(fs::exists(makeDir() / "broken.res"));
}

TEST_F(StandInTools, FortranThroughF2cAndTheRunTimeLibrary) {
    if (!fs::exists(RootDir() / "lib" / "libf77.lib"))
        GTEST_SKIP() << "lib/libf77.lib was not built (scripts/setup fetches its source)";
    WriteFile(src("hello.f"), "      PROGRAM HELLO\n      INTEGER I\n      I = 6 * 7\n"
                              "      WRITE(*,*) I\n      END\n");
    const std::string root = RootDir().string();
    // The Makefile is replaced by one that turns hello.f into hello.obj and links it with
    // libf77.lib.
    WriteFile((makeDir() / "Makefile").string(),
              "FFLAGS= -g\nLINKER=" + root +
                  "/bin/moxlnk.exe\nLIBS=libf77.lib\n"
                  "hello.exe:\thello.obj Makefile\n"
                  "\t$(LINKER)  -subsystem console -o hello.exe hello.obj $(LIBS)\n"
                  "hello.obj: " +
                  src("hello.f") + "\n\t$(F2C) $(FFLAGS) " + src("hello.f") + "\n");
    const auto build = RunTool("make.exe", {}, makeDir());
    ASSERT_EQ(build.exitCode, 0) << build.output;
    // The image's CodeView must show the Fortran main program as _MAIN__ and name the .f file as
    // its source.
    const auto report = RunTool("peinfo.exe", {"/codeview", "hello.exe"}, makeDir());
    EXPECT_NE(report.output.find("Procedure _MAIN__"), std::string::npos) << report.output;
    EXPECT_NE(report.output.find("Source " + src("hello.f")), std::string::npos) << report.output;

    WriteFile(src("bad.f"), "      PROGRAM BAD\n      I = 3 +\n      END\n");
    const auto error = RunTool("f2c.exe", {src("bad.f")}, makeDir());
    EXPECT_NE(error.exitCode, 0);
    EXPECT_NE(error.output.find("Error " + src("bad.f") + ": 2 "), std::string::npos)
        << error.output;
}

} // namespace
