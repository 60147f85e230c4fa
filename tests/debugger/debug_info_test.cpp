// The debug tables read from programs the tool chain built: modules, lines in
// both directions, files by name, symbols and their scopes, locals, imports;
// and damaged or debug-information-free images, which give their message.
#include "debugger/dbginfo/debug_info.h"
#include "formats/pe/pe_directories.h"
#include "formats/pe/pe_image.h"
#include "debugger/debugger_messages.h"
#include "tests/debugger/debugger_programs.h"
#include "tests/support/temp_dir.h"

#include <cstring>
#include <fcntl.h>
#include <map>
#include <gtest/gtest.h>
#include <unistd.h>

namespace scrib::dbg {
namespace {

using testing::ProgramPath;
using testing::SourcePath;

// The base address every program here is read at; Tables and the failure cases both pass it to
// readExecutable.
constexpr std::uint32_t kBase = 0x400000;

// Holds a read-only descriptor for the length of one read and closes it on destruction; a failed
// open leaves fd_ at -1, which is then passed to the reader as it is.
class OpenFile {
public:
    explicit OpenFile(const std::string& path) : fd_(::open(path.c_str(), O_RDONLY)) {}
    ~OpenFile() {
        if (fd_ >= 0)
            ::close(fd_);
    }
    int fd() const { return fd_; }

private:
    int fd_;
};

// The descriptor is closed as soon as this returns; attaching defaults to false, the case of a
// launched program.
ReadResult ReadProgram(DebugInfo& info, const std::string& path, bool attaching = false) {
    OpenFile file(path);
    return info.readExecutable(file.fd(), kBase, path, attaching);
}

// Fixture with one DebugInfo per test, filled by load; file and addressOf record a failure and
// return an empty place or address 0 rather than ending the test, so later checks still run.
class Tables : public ::testing::Test {
protected:
    // ASSERT_TRUE in a helper returns only from load, not from the test; the built programs must
    // also read without warnings.
    void load(const std::string& program) {
        const ReadResult result = ReadProgram(info, ProgramPath(program));
        ASSERT_TRUE(result.ok) << result.message;
        EXPECT_TRUE(result.warnings.empty());
    }
    SourcePlace file(const std::string& name) {
        const auto place = info.fileFromName(name);
        EXPECT_TRUE(place) << name;
        return place.value_or(SourcePlace{});
    }
    // The lookup counts only when it lands on the line asked, so the line must itself have code.
    std::uint32_t addressOf(const std::string& name, LineNumber line) {
        const SourcePlace place = file(name);
        const auto found = info.addressFromLine(place.module, place.file, line);
        EXPECT_TRUE(found && found->line == line) << name << ":" << line;
        return found ? found->address : 0;
    }

    DebugInfo info;
};

// The hash folds letter case, so "counter" and "COUNTER" share a bucket, and it depends on letter
// order ("abcd" against "dcba"); find still compares names exactly, so "TOTAL" finds nothing.
TEST(SymbolHash, FoldsLetterCaseButTablesTellNamesApart) {
    EXPECT_EQ(SymbolHash("counter"), SymbolHash("COUNTER"));
    EXPECT_EQ(SymbolHash("ab"), SymbolHash("AB")); // the tail past the last whole word
    EXPECT_NE(SymbolHash("counter"), SymbolHash("counted"));
    EXPECT_NE(SymbolHash("abcd"), SymbolHash("dcba"));
    SymbolTable table;
    table.add("Total", kSymbolGlobalData, 0x74, 0x1000);
    table.add("total", kSymbolGlobalData, 0x74, 0x2000);
    table.add("total", kSymbolGlobalData, 0x74, 0x3000); // newest first
    ASSERT_NE(table.find("Total"), nullptr);
    EXPECT_EQ(table.find("Total")->address, 0x1000u);
    EXPECT_EQ(table.find("total")->address, 0x3000u);
    EXPECT_EQ(table.find("TOTAL"), nullptr);
    // A duplicate name does not replace the older entry, so size counts all three.
    EXPECT_EQ(table.size(), 3u);
}

// twofiles.exe gives one module per source file; a file is found by its bare name or by the full
// path recorded in the tables, and an unknown name gives an empty result.
TEST_F(Tables, LinesOfTwoFilesStayInTheirFile) {
    load("twofiles.exe");
    ASSERT_EQ(info.moduleCount(), 2);
    const SourcePlace main = file("main.c");
    const SourcePlace util = file("util.c");
    EXPECT_NE(main.module, util.module);
    EXPECT_EQ(file(SourcePath("util.c")).module, util.module) << "the full recorded path";
    EXPECT_FALSE(info.fileFromName("other.c"));

    // Both files have code on line 9; each lookup keeps its file.
    const std::uint32_t inMain = addressOf("main.c", 9);
    const std::uint32_t inUtil = addressOf("util.c", 9);
    EXPECT_NE(inMain, inUtil);
    // The reverse lookup gives util's module and an index into that module's files list, whose
    // entry holds the full recorded path.
    const SourcePlace back = info.lineFromAddress(inUtil);
    EXPECT_EQ(back.module, util.module);
    EXPECT_EQ(back.line, 9);
    EXPECT_EQ(info.module(util.module)->files[back.file].name, SourcePath("util.c"));
    // An address inside a line's code belongs to that line.
    EXPECT_EQ(info.lineFromAddress(inUtil + 1).line, 9);
    // lineStartingAt answers only for the first address of a line's code, so one byte in gives
    // nothing while lineFromAddress still gives 9.
    EXPECT_FALSE(info.lineStartingAt(inUtil + 1));
    EXPECT_EQ(info.lineFromAddress(0x100).line, 0);
}

// addressFromLine moves a line without code to a line with code, and found->line tells which line
// it chose.
TEST_F(Tables, ALineWithoutCodeTakesTheNearestLineWithCode) {
    load("loop.exe");
    const SourcePlace loop = file("loop.c");
    const struct {
        LineNumber asked, found;
    } cases[] = {
        {17, 17}, // code
        {12, 13}, // "int i;": 11 and 13 are as near; the statement after it wins
        {9, 8},   // the blank line after square: its closing brace
        {1, 5},   // above the first function
        {400, 21} // past the end
    };
    // ASSERT rather than EXPECT, since found->line would otherwise be read from an empty result.
    for (const auto& c : cases) {
        const auto found = info.addressFromLine(loop.module, loop.file, c.asked);
        ASSERT_TRUE(found) << c.asked;
        EXPECT_EQ(found->line, c.found) << c.asked;
    }
}

// findFunctionByName accepts "main" for the record named "_main", and functionAt maps an address
// inside the function, three bytes past its start, to the same record.
TEST_F(Tables, FunctionsTheirSlicesLocalsAndEntry) {
    load("realign.exe");
    FunctionRecord* main = info.findFunctionByName("main");
    ASSERT_NE(main, nullptr);
    EXPECT_EQ(main->name, "_main");
    EXPECT_EQ(info.functionAt(main->start + 3), main);
    // The debug range lies strictly inside start..end: the realigning code runs before the first
    // line's code and after the last.
    EXPECT_LT(main->start, main->debugStart);
    EXPECT_LT(main->debugEnd, main->end);
    // The slice lists main's source lines with code, 11 to 16, in address order.
    const LineSlice& slice = info.lineSlice(*main);
    EXPECT_EQ(std::vector<LineNumber>(slice.lines.begin(), slice.lines.end()),
              (std::vector<LineNumber>{11, 12, 13, 14, 15, 16}));

    // The realigned frame: arguments from EBP, locals from ESP.
    std::map<std::string, LocalPlace> places;
    // Keying by name makes the check independent of the order of main->locals.
    for (const LocalEntry& local : main->locals)
        places[local.name] = local.place;
    EXPECT_EQ(places, (std::map<std::string, LocalPlace>{{"argc", LocalPlace::Frame},
                                                          {"argv", LocalPlace::Frame},
                                                          {"count", LocalPlace::Stack},
                                                          {"value", LocalPlace::Stack}}));

    std::string message;
    // message receives the reason when no entry point is found, as the bare image below shows.
    const auto entry = info.findEntryPoint(message);
    ASSERT_TRUE(entry) << message;
    EXPECT_EQ(entry->mainAddress, main->start);
    // Finding the entry point also makes main's module the current one.
    EXPECT_EQ(info.currentModule(), main->module);
}

// findSymbol sees static data only of the current module: each module finds its own "counter", of
// kind kSymbolLocalData; with module 0 it finds none, while findStaticAnywhere still finds one and
// the function _twice is still found.
TEST_F(Tables, StaticsOfTheCurrentModuleComeFirst) {
    load("twofiles.exe");
    const int main = file("main.c").module;
    const int util = file("util.c").module;
    info.setCurrentModule(util);
    const SymbolEntry* utilCounter = info.findSymbol("counter");
    info.setCurrentModule(main);
    const SymbolEntry* mainCounter = info.findSymbol("counter");
    ASSERT_NE(utilCounter, nullptr);
    ASSERT_NE(mainCounter, nullptr);
    EXPECT_NE(utilCounter->address, mainCounter->address);
    EXPECT_EQ(utilCounter->kind, kSymbolLocalData);
    info.setCurrentModule(0);
    EXPECT_EQ(info.findSymbol("counter"), nullptr) << "statics are not globals";
    EXPECT_NE(info.findStaticAnywhere("counter"), nullptr);
    EXPECT_NE(info.findSymbol("_twice"), nullptr);
}

// Each import is keyed by function name; resolveImportThunks then reads each import's slot through
// the callback to learn its target.
TEST_F(Tables, ImportsFindTheirTargetsAndStubs) {
    load("dllcall.exe");
    std::map<std::string, const ImportEntry*> imports;
    for (const ImportEntry& entry : info.imports())
        imports[entry.function] = &entry;
    ASSERT_TRUE(imports.contains("Sleep"));
    ASSERT_TRUE(imports.contains("GetTickCount"));
    // The loader's import address table, as a reader of the debuggee sees it.
    const ReadResult result = info.resolveImportThunks(
        [&](std::uint32_t address, void* buffer, std::size_t size) {
            // The fake loader builds each target from the low 12 bits of the slot address, so a
            // slot at 0x402040 reads as 0x7C800040, and at most 4 bytes are copied.
            const std::uint32_t target = 0x7C800000 + (address & 0xFFF);
            std::memcpy(buffer, &target, std::min<std::size_t>(size, 4));
            return true;
        });
    EXPECT_TRUE(result.ok);
    const ImportEntry& sleep = *imports["Sleep"];
    EXPECT_EQ(sleep.target, 0x7C800000 + (sleep.slot & 0xFFF));
    // Sleep is reached through a stub, so it can be found by stub or by target, and the stub
    // address names it as a call target; GetTickCount has no stub, and its thunk stays 0.
    EXPECT_NE(sleep.thunk, 0u) << "called through its jmp [slot] stub";
    EXPECT_EQ(info.importByThunk(sleep.thunk), &sleep);
    EXPECT_EQ(info.importByTarget(sleep.target), &sleep);
    EXPECT_EQ(info.callTargetName(sleep.thunk), "Sleep");
    EXPECT_EQ(imports["GetTickCount"]->thunk, 0u) << "called straight through its slot";
}

// Damaged copies of loop.exe are written to a temporary file and read; each must fail with a
// message that starts as expected and leave no module behind.
TEST(DebugInfoFailures, DamagedOrBareImagesGiveTheirMessage) {
    testing_support::TempDir directory;
    const std::string good = testing_support::ReadFile(ProgramPath("loop.exe"));
    std::string error;
    const auto image = formats::pe::Image::load(ProgramPath("loop.exe"), error);
    ASSERT_TRUE(image) << error;
    std::vector<formats::pe::DebugDirectoryEntry> entries;
    ASSERT_TRUE(formats::pe::ReadDebugDirectory(*image, entries, error));
    ASSERT_FALSE(entries.empty());
    // File offset of the first debug directory entry's data; the CodeView case overwrites the
    // 32-bit word 4 bytes into it with 0x7FFFFFF0.
    const std::uint32_t codeView = entries.front().pointerToRawData;
    // The COFF file header follows the 4-byte PE signature; its pointer to the COFF symbol table
    // lies 8 bytes in, and two cases set it to 0.
    const std::uint32_t fileHeader = image->peHeaderOffset() + 4;

    // Returns a copy of the good bytes with the 4 bytes at `at` replaced by value, leaving good
    // untouched for the next case.
    const auto patched = [&](std::uint32_t at, std::uint32_t value) {
        std::string bytes = good;
        std::memcpy(bytes.data() + at, &value, 4);
        return bytes;
    };
    // The name given to readExecutable and so the one in the messages; on disk it is this name
    // inside the temporary directory.
    const std::string program = "damaged.exe";
    const struct {
        const char* what;
        std::string bytes;
        bool attaching;
        std::string message;
    } cases[] = {
        {"not an image", "#!/bin/sh\n", false, "Unrecognized file format"},
        {"empty", "", false, "Unrecognized file format"},
        {"cut off in the headers", good.substr(0, 200), false,
         "No debugging information in " + program + ":\n"},
        {"no COFF symbol table", patched(fileHeader + 8, 0), false,
         "No debugging information in " + program},
        {"no COFF symbol table, attaching", patched(fileHeader + 8, 0), true,
         "Impossible to attach\nNo debug information in executable"},
        {"CodeView directory out of the data", patched(codeView + 4, 0x7FFFFFF0), false,
         "No debugging information in " + program + ":\ndamaged CodeView data"},
    };
    // Every case overwrites the same file and reads it with a fresh DebugInfo, so nothing carries
    // from one case to the next.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const std::string path = directory.file(program);
        testing_support::WriteFile(path, c.bytes);
        DebugInfo info;
        OpenFile file(path);
        const ReadResult result = info.readExecutable(file.fd(), kBase, program, c.attaching);
        EXPECT_FALSE(result.ok);
        EXPECT_TRUE(result.message.starts_with(c.message)) << result.message;
        // A failed read keeps no module, even when the headers were read before the failure.
        EXPECT_EQ(info.moduleCount(), 0);
    }

    // Without CodeView the COFF table still names code, but there is no entry point.
    DebugInfo bare;
    // nodebug.exe has no CodeView data, yet reading it succeeds.
    ASSERT_TRUE(ReadProgram(bare, ProgramPath("nodebug.exe")).ok);
    std::string message;
    EXPECT_FALSE(bare.findEntryPoint(message));
    EXPECT_EQ(message, "Impossible to find the entry point. No debug information");
    // The same image read as a DLL at base 0x10000000 gives 0.
    EXPECT_EQ(bare.readDll(OpenFile(ProgramPath("nodebug.exe")).fd(), 0x10000000, "bare.dll"), 0);
    // The header's entry point still maps to a function built from the COFF symbol table, marked
    // fromCoff.
    const std::uint32_t entry = bare.executable()->geometry.entryPoint;
    ASSERT_NE(bare.functionAt(entry), nullptr);
    EXPECT_EQ(bare.functionAt(entry)->name, "_mainCRTStartup");
    EXPECT_TRUE(bare.functionAt(entry)->fromCoff);
}

} // namespace
} // namespace scrib::dbg
