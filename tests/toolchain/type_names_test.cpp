// Type names of peinfo's reports over type tables a damaged or hostile file may
// hold: records that reach themselves, and records shared many times over.
#include "formats/codeview/cv_format.h"
#include "formats/codeview/cv_reader.h"
#include "formats/codeview/cv_symbol_stream.h"
#include "formats/codeview/cv_symbols.h"
#include "formats/codeview/cv_writer.h"
#include "tests/formats/support/type_graph.h"
#include "toolchain/peinfo/report_parts.h"
#include "toolchain/peinfo/type_names.h"

#include <functional>
#include <gtest/gtest.h>

namespace {

namespace cv = formats::cv;
using formats_testing::TypeGraph;
using toolchain::peinfo::kMaxTypeNameLength;
using toolchain::peinfo::TypeNames;

// The table of a graph; the bytes stay alive beside the table that points into them.
struct ParsedTable {
    explicit ParsedTable(const TypeGraph& graph) : bytes(graph.subsection()) {
        std::string error;
        EXPECT_TRUE(table.parse(bytes, error)) << error;
    }
    std::vector<std::uint8_t> bytes;
    cv::TypeTable table;
};

TEST(TypeNames, RecordsThatReachThemselvesAreNamedByIndexInside) {
    const struct {
        const char* what;
        std::function<void(TypeGraph&)> build; // the first record is the one named
        std::string name;
    } cases[] = {
        {"a pointer to itself", [](TypeGraph& g) { g.pointer(0x1000); }, "<type 0x1000> *"},
        {"two pointers to each other",
         [](TypeGraph& g) {
             g.pointer(0x1001);
             g.pointer(0x1000);
         },
         "<type 0x1000> * *"},
        {"a procedure returning itself and taking itself",
         [](TypeGraph& g) {
             g.procedure(0x1000, 0x1001, 1);
             g.argumentList({0x1000});
         },
         "<type 0x1000> (<type 0x1000>)"},
        {"a procedure taking a pointer to itself",
         [](TypeGraph& g) {
             g.procedure(cv::T_INT4, 0x1001, 2, true);
             g.argumentList({0x1002, cv::T_NOTYPE});
             g.pointer(0x1000);
         },
         "int __stdcall(<type 0x1000> *, ...)"},
        {"an array of itself", [](TypeGraph& g) { g.array(0x1000, 16); }, "<type 0x1000>[1]"},
        {"a bit field of itself", [](TypeGraph& g) { g.bitfield(0x1000, 3, 0); },
         "<type 0x1000> : 3"},
        // What the loop guard must leave alone: a type met twice side by side.
        {"a pointer to a procedure taking a structure twice",
         [](TypeGraph& g) {
             g.pointer(0x1001);
             g.procedure(cv::T_VOID, 0x1002, 2);
             g.argumentList({0x1003, 0x1003});
             g.pointer(0x1004);
             g.structure("node", 0x1005, 1, 4);
             g.fieldList({{0x1003, 0, "next"}});
         },
         "void (struct node *, struct node *) *"},
    };
    for (const auto& c : cases) {
        TypeGraph graph;
        c.build(graph);
        ParsedTable parsed(graph);
        EXPECT_EQ(TypeNames(parsed.table).name(0x1000), c.name) << c.what;
    }
}

// Each procedure takes the next one eight times: the full name would double in
// length more than 20 times over.
TEST(TypeNames, ANameOfRecordsSharedManyTimesOverIsCut) {
    TypeGraph graph;
    constexpr int kLevels = 24;
    for (int level = 0; level < kLevels; ++level) {
        const std::uint16_t self = graph.next();
        const std::uint16_t next = static_cast<std::uint16_t>(self + 2);
        graph.procedure(cv::T_INT4, static_cast<std::uint16_t>(self + 1), 8);
        graph.argumentList(std::vector<std::uint16_t>(8, level + 1 < kLevels ? next : cv::T_RCHAR));
    }
    ParsedTable parsed(graph);
    TypeNames names(parsed.table);
    const std::string name = names.name(0x1000);
    EXPECT_EQ(name.size(), kMaxTypeNameLength + 3) << name;
    EXPECT_EQ(name.substr(0, 12), "int (int (in");
    EXPECT_EQ(name.substr(name.size() - 3), "...");
    // The namer starts afresh for every name.
    EXPECT_EQ(names.name(cv::T_INT4), "int");
}

// The reproduction: peinfo /codeview on a procedure whose type is a procedure
// returning and taking itself ran for minutes and took gigabytes.
TEST(TypeNames, TheCodeViewReportOfASelfReferentialProcedureType) {
    TypeGraph graph;
    graph.procedure(0x1000, 0x1001, 1);
    graph.argumentList({0x1000});
    cv::SymbolStream symbols(true);
    symbols.openScope(cv::EncodeProcedure({.length = 0x10,
                                           .debugStart = 3,
                                           .debugEnd = 0xE,
                                           .segment = 1,
                                           .type = 0x1000,
                                           .name = "_loop"},
                                          cv::S_GPROC32));
    symbols.closeScope();
    cv::CodeViewWriter writer;
    writer.add(cv::sstModule, 1, cv::ModuleSubsection(1, 0, 0x10, "loop.obj"));
    writer.add(cv::sstAlignSym, 1, symbols.bytes());
    writer.add(cv::sstGlobalTypes, cv::kNoModule, graph.subsection());
    const std::vector<std::uint8_t> bytes = writer.finish();

    std::string error;
    const auto info = cv::CodeViewInfo::parse(bytes, error);
    ASSERT_TRUE(info) << error;
    toolchain::peinfo::ReportWriter out;
    toolchain::peinfo::WriteCodeView(*info, "loop.exe", out);
    EXPECT_NE(out.text().find("  Procedure _loop (global) at 0x00000000, 16 bytes, body 0x00000003 "
                              "to 0x0000000E, <type 0x1000> (<type 0x1000>)\r\n"),
              std::string::npos)
        << out.text();
    EXPECT_NE(out.text().find("  0x1000  <type 0x1000> (<type 0x1000>)\r\n"), std::string::npos)
        << out.text();
}

} // namespace
