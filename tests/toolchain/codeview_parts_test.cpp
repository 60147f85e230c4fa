// The pieces of the CodeView writer whose rules are easy to get wrong: line
// pairs from line-table rows, frame shapes from machine code, and the link map.
#include "formats/codeview/cv_reader.h"
#include "toolchain/codeview/line_blocks.h"
#include "toolchain/codeview/link_map.h"
#include "toolchain/codeview/machine_code.h"

#include <gtest/gtest.h>

namespace {

namespace cv = toolchain::cv;
using toolchain::dwarf::LineRow;
using toolchain::dwarf::LineTable;

LineRow row(std::uint64_t address, std::uint32_t file, std::uint32_t line, bool statement = true) {
    return {address, file, line, statement, false};
}
LineRow end(std::uint64_t address) {
    return {address, 1, 0, false, true};
}

TEST(LinePairs, OnePairWhereAStatementsLineBegins) {
    LineTable table;
    // Index 0 stays empty so that file numbers 1 and 2 in the rows name the two paths.
    table.files = {"", "/src/a.c", "/src/b.h"};
    table.rows = {
        row(0x1000, 1, 10),        row(0x1000, 1, 11), // at one address the last row wins
        row(0x1004, 1, 11),                            // the same line goes on
        row(0x1008, 1, 0),                             // code of no line ends it
        row(0x100C, 1, 99, false),                     // not a statement
        row(0x1010, 2, 5),                             // a function from a header
        row(0x1014, 1, 13),        end(0x1020),
        row(0x2000, 1, 20),        end(0x2010), // past the module's code
    };
    const std::vector<cv::FileLines> files = cv::BuildFileLines(table, 0x1000, 0x1000, 0x1800);
    ASSERT_EQ(files.size(), 2u);
    // Flattens a file's pairs to (offset, line) so that a whole file compares in one expectation.
    auto pairs = [](const cv::FileLines& file) {
        std::vector<std::pair<std::uint32_t, std::uint16_t>> result;
        for (const cv::LinePair& pair : file.pairs)
            result.emplace_back(pair.offset, pair.line);
        return result;
    };
    EXPECT_EQ(files[0].name, "/src/a.c");
    EXPECT_EQ(pairs(files[0]),
              (std::vector<std::pair<std::uint32_t, std::uint16_t>>{{0x0, 11}, {0x14, 13}}));
    EXPECT_EQ(files[0].start, 0x0u);
    // The end comes from the sequence-end row at 0x1020; b.h's block ends at 0x14, where the next
    // row starts.
    EXPECT_EQ(files[0].end, 0x20u);
    EXPECT_EQ(files[1].name, "/src/b.h");
    EXPECT_EQ(pairs(files[1]), (std::vector<std::pair<std::uint32_t, std::uint16_t>>{{0x10, 5}}));
    EXPECT_EQ(files[1].end, 0x14u);

    // The subsection reads back through the debugger's reader.
    formats::cv::SourceModule module;
    std::string error;
    // Serialises the two files and parses the bytes back, so the writer's layout is checked
    // against the reader's.
    ASSERT_TRUE(formats::cv::ParseSourceModule(cv::SourceModuleSubsection(files, 1, 0x0, 0x20),
                                               module, error))
        << error;
    ASSERT_EQ(module.files.size(), 2u);
    EXPECT_EQ(module.starts, std::vector<std::uint32_t>{0x0});
    EXPECT_EQ(module.ends, std::vector<std::uint32_t>{0x20});
    EXPECT_EQ(module.files[0].name, "/src/a.c");
    // The reader's first block carries the same pairs as the writer's input, split into offsets
    // and lines.
    EXPECT_EQ(module.files[0].blocks[0].offsets, (std::vector<std::uint32_t>{0x0, 0x14}));
    EXPECT_EQ(module.files[0].blocks[0].lines, (std::vector<std::uint16_t>{11, 13}));
    EXPECT_EQ(module.files[1].blocks[0].start, 0x10u);
}

TEST(FrameShape, PrologueAndEpilogueOfTheCompilersFunctions) {
    // Each case gives the expected byte offset where the prologue ends and, when one is expected,
    // where the epilogue starts; cases without an EBP frame expect 0 and no epilogue.
    const struct {
        const char* what;
        std::vector<std::uint8_t> code;
        bool ebpFrame;
        std::uint32_t prologueEnd;
        std::optional<std::uint32_t> epilogueStart;
    } cases[] = {
        {"locals", {0x55, 0x89, 0xE5, 0x83, 0xEC, 0x10, 0x90, 0xC9, 0xC3}, true, 6, 7},
        {"saved ebx",
         {0x55, 0x89, 0xE5, 0x53, 0x83, 0xEC, 0x14, 0x90, 0x8B, 0x5D, 0xFC, 0xC9, 0xC3},
         true,
         7,
         11},
        {"stdcall with saved registers",
         {0x55, 0x8B, 0xEC, 0x81, 0xEC, 0x00, 0x01, 0x00, 0x00, 0x57, 0x56, 0x90, 0x5E, 0x5F, 0x5D,
          0xC2, 0x08, 0x00},
         true,
         11,
         12},
        {"realigned main",
         {0x8D, 0x4C, 0x24, 0x04, 0x83, 0xE4, 0xF8, 0xC3},
         false,
         0,
         std::nullopt},
        {"no frame", {0x31, 0xC0, 0xC3}, false, 0, std::nullopt},
        {"cut short", {0x55, 0x89}, false, 0, std::nullopt},
    };
    for (const auto& c : cases) {
        const cv::FrameShape shape = cv::AnalyseFrame(c.code);
        EXPECT_EQ(shape.ebpFrame, c.ebpFrame) << c.what;
        EXPECT_EQ(shape.prologueEnd, c.prologueEnd) << c.what;
        EXPECT_EQ(shape.epilogueStart, c.epilogueStart) << c.what;
    }
}

TEST(LinkMap, DebugInfoPiecesByInputFile) {
    const char* map = "Linker script and memory map\n"
                      ".text           0x00401000     0x7254\n"
                      " .text          0x00401000      0x5b0 crt2.o\n"
                      ".debug_info     0x00413000    0x11600\n"
                      " *(.debug_info .gnu.linkonce.wi.*)\n"
                      " .debug_info    0x00413000     0x24db /usr/lib/crt2.o\n"
                      " .debug_info    0x004154db      0x7f3 main.obj\r\n"
                      " .debug_info    0x00415cce      0x200 shapes.lib(list.obj)\n"
                      ".debug_abbrev   0x00425000     0x3522\n"
                      " .debug_info    0x00500000      0x100 not-in-the-section.obj\n";
    // Only input lines inside the .debug_info output section count: the .text input, the pattern
    // line and the entry after .debug_abbrev are left out, leaving three. Offsets are relative to
    // the section: 0x004154db - 0x00413000 = 0x24DB. The line ending in \r\n still yields the name
    // main.obj.
    const std::vector<cv::MapContribution> pieces = cv::DebugInfoContributions(map);
    ASSERT_EQ(pieces.size(), 3u);
    EXPECT_EQ(pieces[1].file, "main.obj");
    EXPECT_EQ(pieces[1].offset, 0x24DBu);
    EXPECT_EQ(pieces[1].size, 0x7F3u);
    // A name written as library(member) splits into its library and its member; a plain object
    // name is its own member name.
    EXPECT_EQ(cv::ContainingFile(pieces[2].file), "shapes.lib");
    EXPECT_EQ(cv::MemberName(pieces[2].file), "list.obj");
    EXPECT_EQ(cv::MemberName("main.obj"), "main.obj");
}

} // namespace
