// CodeView written by the format's writers and read back, whole and damaged.
#include "formats/codeview/cv_format.h"
#include "formats/codeview/cv_reader.h"
#include "formats/codeview/cv_record_writer.h"
#include "formats/codeview/cv_symbol_stream.h"
#include "formats/codeview/cv_symbols.h"
#include "formats/codeview/cv_types.h"
#include "formats/codeview/cv_writer.h"
#include "tests/formats/support/type_graph.h"

#include <cstring>
#include <functional>
#include <gtest/gtest.h>

namespace formats::cv {
namespace {

using formats_testing::TypeGraph;

// One module with a procedure, its parameter, a register variable and a string
// constant; a global; a structure with its pointer and field list.
struct Sample {
    // The module's symbols are S_COMPILE, an S_GPROC32 scope holding a frame-relative parameter at
    // +8, a register variable and a string constant, and the S_END that closeScope adds. That
    // makes six records in all.
    Sample() {
        SymbolStream module(true);
        module.add(
            RecordWriter(S_COMPILE).u8(kMachine80386).u8(0).u16(0).name("mox").finishSymbol());
        module.openScope(EncodeProcedure({.length = 0x20,
                                          .debugStart = 3,
                                          .debugEnd = 0x1E,
                                          .offset = 0x10,
                                          .segment = 1,
                                          .type = T_INT4,
                                          .name = "_count"},
                                         S_GPROC32));
        module.add(RecordWriter(S_BPREL32).u32(8).u16(0x1001).name("list").finishSymbol());
        module.add(
            RecordWriter(S_REGISTER).u16(T_INT4).u16(CV_REG_EAX + 6).name("n").finishSymbol());
        module.add(RecordWriter(S_CONSTANT)
                       .u16(T_RCHAR)
                       .varString("hello")
                       .name("GREETING")
                       .finishSymbol());
        module.closeScope();
        SymbolStream global(false);
        global.add(RecordWriter(S_GDATA32).u32(4).u16(2).u16(T_INT4).name("_total").finishSymbol());

        TypeGraph types;
        // TypeGraph numbers records from 0x1000 in order of the calls: the structure is 0x1000 and
        // names its field list 0x1002, the pointer to it is 0x1001, and the field list is 0x1002.
        types.structure("node", 0x1002, 2, 8);
        types.pointer(0x1000);
        // next, at offset 4, has type 0x1001, the pointer to node.
        types.fieldList({{T_INT4, 0, "value"}, {0x1001, 4, "next"}});

        CodeViewWriter writer;
        // Directory entries follow the order of these calls. The damage cases rely on that: entry
        // 0 is 0x120, 1 is 0x125, 2 is 0x127, 3 is 0x129 and 4 is 0x12B. kNoModule appears as
        // 65535 in the errors.
        writer.add(sstModule, 1, ModuleSubsection(1, 0x10, 0x20, "list.obj"));
        writer.add(sstAlignSym, 1, module.bytes());
        // Four zero bytes make a source module with no files. Setting its first 16-bit field to 1
        // claims one file whose data is missing.
        writer.add(sstSrcModule, 1, std::vector<std::uint8_t>{0, 0, 0, 0});
        writer.add(sstGlobalSym, kNoModule, SymbolSubsection(global.bytes()));
        writer.add(sstGlobalTypes, kNoModule, types.subsection());
        bytes = writer.finish();
    }

    // The 4-byte signature "NB09" comes first, and the directory's offset follows it at byte 4.
    std::uint32_t directory() const {
        std::uint32_t offset;
        std::memcpy(&offset, bytes.data() + 4, 4);
        return offset;
    }
    // Directory entry i: type, module, offset, size.
    std::size_t entry(std::size_t i) const { return directory() + kDirectoryHeaderSize + i * 12; }
    void put16(std::size_t at, std::uint16_t value) { std::memcpy(bytes.data() + at, &value, 2); }
    void put32(std::size_t at, std::uint32_t value) { std::memcpy(bytes.data() + at, &value, 4); }
    std::uint32_t get32(std::size_t at) const {
        std::uint32_t value;
        std::memcpy(&value, bytes.data() + at, 4);
        return value;
    }

    std::vector<std::uint8_t> bytes;
};

TEST(CodeViewReader, ReadsWhatTheWritersWrite) {
    const Sample sample;
    std::string error;
    const auto info = CodeViewInfo::parse(sample.bytes, error);
    ASSERT_TRUE(info) << error;
    EXPECT_EQ(info->signature(), "NB09");
    ASSERT_EQ(info->modules().size(), 1u);
    EXPECT_EQ(info->modules()[0].name, "list.obj");
    ASSERT_EQ(info->modules()[0].segments.size(), 1u);
    EXPECT_EQ(info->modules()[0].segments[0].offset, 0x10u);
    ASSERT_EQ(info->sourceModules().size(), 1u);

    // Symbols are looked up by the module number given to writer.add. Module 2 was never added and
    // reads as empty.
    const std::vector<SymbolRecord>& records = info->moduleSymbols(1).records;
    ASSERT_EQ(records.size(), 6u);
    EXPECT_EQ(DecodeCompile(records[0])->version, "mox");
    const auto procedure = DecodeProcedure(records[1]);
    ASSERT_TRUE(procedure);
    EXPECT_EQ(procedure->name, "_count");
    EXPECT_EQ(procedure->offset, 0x10u);
    // The procedure's end field holds the offset of the S_END that closeScope wrote.
    EXPECT_EQ(procedure->end, records[5].offset); // its S_END
    EXPECT_EQ(DecodeFrame(records[2])->offset, 8);
    EXPECT_EQ(DecodeRegister(records[3])->registerNumber, CV_REG_EAX + 6);
    EXPECT_EQ(DecodeConstant(records[4])->text, "hello");
    EXPECT_EQ(records[5].kind, S_END);
    EXPECT_TRUE(info->moduleSymbols(2).records.empty());
    ASSERT_EQ(info->globalSymbols().records.size(), 1u);
    EXPECT_EQ(DecodeData(info->globalSymbols().records[0])->name, "_total");

    const TypeTable& types = info->types();
    // Only the three defined records exist. 0x1003 is past them, and T_INT4 is a built-in type
    // below 0x1000 with no record.
    ASSERT_EQ(types.count(), 3u);
    EXPECT_EQ(DecodeRecord(*types.record(0x1000))->name, "node");
    EXPECT_EQ(DecodePointer(*types.record(0x1001))->target, 0x1000);
    std::vector<FieldMember> members;
    std::vector<Enumerator> enumerators;
    EXPECT_TRUE(DecodeFieldList(*types.record(0x1002), members, enumerators));
    ASSERT_EQ(members.size(), 2u);
    EXPECT_EQ(members[1].name, "next");
    EXPECT_EQ(members[1].offset, 4);
    EXPECT_FALSE(types.record(0x1003));
    EXPECT_FALSE(types.record(T_INT4));
}

// Each case builds a fresh Sample, changes one field, and expects parsing to fail with an error
// containing the given text. For example, a module size of 6 is too short for the module
// subsection, and a length of 0x7FFF at offset 4 of the 0x125 block makes its first record run
// past the block.
TEST(CodeViewReader, DamagedDataIsAnErrorNamingThePlace) {
    const struct {
        const char* what;
        std::function<void(Sample&)> damage;
        const char* error;
    } cases[] = {
        {"shorter than its header", [](Sample& s) { s.bytes.resize(6); },
         "damaged CodeView data: shorter than its header"},
        {"directory past the end", [](Sample& s) { s.put32(4, 0xFFFFFF00); },
         "the subsection directory at 0xFFFFFF00 runs past its end"},
        {"too many directory entries", [](Sample& s) { s.put32(s.directory() + 4, 0x10000000); },
         "runs past its end"},
        {"entries too small", [](Sample& s) { s.put16(s.directory() + 2, 8); },
         "runs past its end"},
        {"a subsection past the end", [](Sample& s) { s.put32(s.entry(0) + 8, 0x7FFFFFFF); },
         "subsection 0x120 of module 1 runs past the end of the data"},
        {"a cut module", [](Sample& s) { s.put32(s.entry(0) + 8, 6); },
         "subsection 0x120 of module 1: cut off"},
        {"a symbol record longer than its block",
         [](Sample& s) { s.put16(s.get32(s.entry(1) + 4) + 4, 0x7FFF); },
         "subsection 0x125 of module 1: damaged symbol record at offset 4"},
        {"line numbers with a file and no offsets",
         [](Sample& s) { s.put16(s.get32(s.entry(2) + 4), 1); },
         "subsection 0x127 of module 1: damaged line numbers: the header is cut off"},
        {"global symbols longer than their subsection",
         [](Sample& s) { s.put32(s.get32(s.entry(3) + 4) + 4, 0x1000); },
         "subsection 0x129 of module 65535: cut off"},
        {"a type offset past the records",
         [](Sample& s) { s.put32(s.get32(s.entry(4) + 4) + 12, 0x10000); },
         "subsection 0x12B of module 65535: damaged type table: record 1 runs past its end"},
        {"more types than offsets", [](Sample& s) { s.put32(s.get32(s.entry(4) + 4) + 4, 0x100); },
         "damaged type table: the record offsets run past its end"},
    };
    for (const auto& c : cases) {
        Sample sample;
        c.damage(sample);
        std::string error;
        EXPECT_FALSE(CodeViewInfo::parse(sample.bytes, error)) << c.what;
        EXPECT_NE(error.find(c.error), std::string::npos) << c.what << ": " << error;
    }
}

// Values below 0x8000 are stored as the bare 16-bit leaf. Larger or negative values take a prefix
// from 0x8000 up, then the smallest form that holds them: -1 takes prefix 0x8000 and one byte
// 0xFF, -200 takes 0x8001 and 0xFF38, and 70000 = 0x11170 takes 0x8003 and four bytes.
TEST(NumericLeaf, SmallestFormThatHoldsTheValueAndReadsBack) {
    const struct {
        std::int64_t value;
        std::vector<std::uint8_t> bytes;
    } cases[] = {
        {5, {0x05, 0x00}},
        {0x7FFF, {0xFF, 0x7F}},
        {0x8000, {0x02, 0x80, 0x00, 0x80}},
        {-1, {0x00, 0x80, 0xFF}},
        {-200, {0x01, 0x80, 0x38, 0xFF}},
        {70000, {0x03, 0x80, 0x70, 0x11, 0x01, 0x00}},
        {0x90000000LL, {0x04, 0x80, 0x00, 0x00, 0x00, 0x90}},
    };
    for (const auto& c : cases) {
        RecordBytes body = RecordWriter(0).numeric(c.value).takeBody();
        // The body starts with the 2-byte record kind, which is stripped to leave just the leaf.
        const std::vector<std::uint8_t> leaf(body.begin() + 2, body.end());
        EXPECT_EQ(leaf, c.bytes) << c.value;
        const auto read = ReadNumeric(leaf, 0);
        ASSERT_TRUE(read) << c.value;
        EXPECT_EQ(std::get<std::int64_t>(read->value), c.value);
        // size is the number of bytes the leaf takes, prefix included, so a reader can step past
        // it.
        EXPECT_EQ(read->size, c.bytes.size());
    }
}

} // namespace
} // namespace formats::cv
