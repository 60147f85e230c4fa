// peinfo.exe run as the IDE runs it, on the sample programs and on damaged files.
#include "tests/support/temp_dir.h"
#include "tests/toolchain/sample_programs.h"
#include "tests/toolchain/tool_runner.h"

#include <gtest/gtest.h>

namespace {

namespace fs = std::filesystem;
using testing_support::ReadFile;
using testing_support::WriteFile;
using toolchain_testing::RunTool;
using toolchain_testing::Samples;

// Each test gets a fresh temporary directory. report runs peinfo there and reads back the report
// file that peinfo wrote.
class Peinfo : public testing::Test {
protected:
    // Runs peinfo with /out into the temporary directory; the report text.
    std::string report(const std::vector<std::string>& options, const fs::path& program,
                       int expectedExit = 0) {
        std::vector<std::string> arguments = options;
        arguments.push_back("/out:" + dir_.file("report"));
        arguments.push_back(program.string());
        const auto result = RunTool("peinfo.exe", arguments, dir_.path());
        EXPECT_EQ(result.exitCode, expectedExit) << result.output;
        // A missing report file gives an empty string, so the caller's line checks fail and print
        // it.
        return fs::exists(dir_.file("report")) ? ReadFile(dir_.file("report")) : std::string();
    }

    testing_support::TempDir dir_;
};

// Each wanted piece must appear somewhere in the text, in any order, and several pieces may fall
// on the same line.
void expectLines(const std::string& text, const std::vector<std::string>& wanted) {
    for (const std::string& line : wanted)
        EXPECT_NE(text.find(line), std::string::npos) << "missing: " << line << "\n" << text;
}

TEST_F(Peinfo, SummaryOfAProgram) {
    const std::string text = report({"/summary"}, Samples().shapes);
    // Report lines end in CRLF, so a piece that closes a line includes it.
    expectLines(text, {"Kind:                program, Windows console\r\n", "  .text ",
                       "  KERNEL32.dll (", "  msvcrt.dll (", "    fwrite\r\n", "Exports: none\r\n",
                       "  Debug directory: 1 entries in .rdata\r\n",
                       "  CodeView (NB09): 2 modules, 9 procedures"});
}

TEST_F(Peinfo, SummaryOfADll) {
    const std::string text = report({"/summary"}, Samples().dll);
    expectLines(text, {"Kind:                dynamic link library",
                       "Exports of small.dll: 2 functions", "  Add@8\r\n", "  Square\r\n"});
}

TEST_F(Peinfo, SummaryOfAnObjectAndOfALibrary) {
    // main.obj and shapes.lib are read from the directory the sample program was built in.
    const fs::path built = Samples().shapes.parent_path();
    expectLines(report({"/summary"}, built / "main.obj"),
                {"Summary of the object file", "  .debug_info ", "Defined external symbols:\r\n",
                 "  _grid\r\n", "Undefined symbols:\r\n", "  _make_list\r\n"});
    expectLines(report({"/summary"}, built / "shapes.lib"),
                {": 1 members", "list.obj", "defines _make_list _list_length"});
}

TEST_F(Peinfo, FunctionSizesIntoTheFileTheIdeOpens) {
    // peinfo writes into the project subdirectory, so that directory is created first and the
    // output path is given in full.
    fs::create_directory(dir_.path() / "project");
    const auto result = RunTool("peinfo.exe",
                                {"/out:" + (dir_.path() / "project" / "fnsize").string(),
                                 "/functionsize", Samples().shapes.string()},
                                dir_.path());
    ASSERT_EQ(result.exitCode, 0) << result.output;
    const std::string text = ReadFile((dir_.path() / "project" / "fnsize").string());
    for (const char* function : {"_main", "_square", "_weigh@8", "_make_list", "_list_length"})
        EXPECT_NE(text.find(function), std::string::npos) << function;
    // Beyond the five names checked above, the closing summary must count nine functions.
    EXPECT_NE(text.find("9 functions, "), std::string::npos) << text;
}

TEST_F(Peinfo, NoDebugInformationIsExitCode159) {
    for (const char* report : {"/functionsize", "/codeview"}) {
        // this-> is needed because the loop variable report hides the member function of the same
        // name. A program linked with -s must give exit 159 for both reports.
        const std::string text = this->report({report}, Samples().shapesStripped, 159);
        EXPECT_NE(text.find("no debug information"), std::string::npos) << report;
    }
    // The summary of the same program still works.
    expectLines(report({"/summary"}, Samples().shapesStripped),
                {"  COFF symbol table: none", "  CodeView: none"});
}

TEST_F(Peinfo, CodeViewShowsWhatTheDebuggerWillSee) {
    const std::string text = report({"/codeview"}, Samples().shapes);
    // The pieces span both modules: procedures with their parameters, an enum constant, static and
    // global data, and struct node with its member offsets.
    expectLines(text,
                {"Module 1: main.obj\r\n", "Module 2: list.obj\r\n",
                 "  Procedure _factorial (global) at ", "    Parameter argc: [EBP+8], int\r\n",
                 "    Parameter argv: [EBP+12], char * *\r\n", "  Static data calls: section ",
                 "  Constant GREEN = \"5\"\r\n", "  Global data grid: section ", ", int[3][4]\r\n",
                 "struct node, 8 bytes, 2 members", "          +4    next: struct node *\r\n",
                 "          +0    ready: unsigned int : 1, bits 0 to 0\r\n"});
    // The line-table heading is checked without its module or source name.
    EXPECT_NE(text.find("    Lines in "), std::string::npos);
}

// Damaged files: a clear message, a non-zero exit code, and no crash.
TEST_F(Peinfo, DamagedFilesAreReportedNeverCrash) {
    // Every damaged input is built from the real sample program, so each one differs from a good
    // image only where it is cut or overwritten.
    const std::string good = ReadFile(Samples().shapes.string());
    auto codeViewAt = [&] {
        // The debug directory entry's file offset of the CodeView data.
        const std::size_t signature = good.rfind("NB09");
        EXPECT_NE(signature, std::string::npos);
        return signature;
    };
    std::string badDirectory = good;
    // Four bytes right after the signature are overwritten, and peinfo must answer with damaged
    // CodeView data.
    badDirectory.replace(codeViewAt() + 4, 4, std::string("\xF0\xFF\xFF\x7F", 4));
    std::string badSymbols = good;
    {
        // A symbol record whose length runs far past its block: the length field of
        // the procedure record, 38 bytes before its name.
        const std::size_t procedure = good.find("_factorial", codeViewAt()) - 1 - 37;
        badSymbols.replace(procedure, 2, std::string("\xFF\x7F", 2));
    }
    const struct {
        const char* name;
        std::string bytes;
        const char* message;
    } cases[] = {
        {"empty", "", "not an executable image"},
        {"headers only", good.substr(0, 0x100), "truncated"},
        {"half", good.substr(0, good.size() / 2), "truncated"},
        {"text", "hello, world\n", "not an executable image"},
        {"directory", badDirectory, "damaged CodeView data"},
        {"cut CodeView", good.substr(0, codeViewAt() + 200), "damaged"},
    };
    for (const auto& c : cases) {
        const fs::path file = dir_.path() / c.name;
        WriteFile(file.string(), c.bytes);
        // Every damaged file is tried with each of the three reports.
        for (const char* option : {"/summary", "/functionsize", "/codeview"}) {
            const auto result = RunTool("peinfo.exe", {option, file.string()}, dir_.path());
            EXPECT_NE(result.exitCode, 0) << c.name << " " << option;
            // An exit code of 128 or more is read as a crash rather than an orderly refusal.
            EXPECT_LT(result.exitCode, 128) << c.name << " " << option << ": crashed";
            EXPECT_NE(result.output.find(c.message), std::string::npos)
                << c.name << " " << option << ": " << result.output;
        }
    }
    // The broken symbol record is checked with /codeview alone, expecting exit 1 and its own
    // message.
    WriteFile(dir_.file("symbols"), badSymbols);
    const auto result = RunTool("peinfo.exe", {"/codeview", dir_.file("symbols")}, dir_.path());
    EXPECT_EQ(result.exitCode, 1) << result.output;
    EXPECT_NE(result.output.find("damaged symbol record"), std::string::npos) << result.output;
}

TEST_F(Peinfo, AMissingFileOrBadCommandLine) {
    // A file that is not there and a command line without a file both give exit 1.
    EXPECT_EQ(RunTool("peinfo.exe", {"/summary", dir_.file("nothere.exe")}, dir_.path()).exitCode,
              1);
    EXPECT_EQ(RunTool("peinfo.exe", {"/summary"}, dir_.path()).exitCode, 1);
}

// A request for help is answered, never taken for the file to report on.
TEST_F(Peinfo, HelpPrintsTheUsage) {
    // Slash and dash forms, in upper and lower case, must all print the usage with exit 0 and no
    // file-open error.
    for (const std::string help : {"--help", "/?", "-h", "/HELP"}) {
        const auto result = RunTool("peinfo.exe", {help}, dir_.path());
        EXPECT_EQ(result.exitCode, 0) << help;
        EXPECT_TRUE(result.output.starts_with("usage: peinfo.exe /summary|")) << result.output;
        EXPECT_NE(result.output.find("/codeview"), std::string::npos) << result.output;
        EXPECT_EQ(result.output.find("cannot be opened"), std::string::npos) << result.output;
    }
}

} // namespace
