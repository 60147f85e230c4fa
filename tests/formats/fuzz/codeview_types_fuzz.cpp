// libFuzzer target: CodeView type graphs that loop. The input is not CodeView but a
// recipe for it: records (pointers, procedures, argument lists, field lists,
// structures, arrays, bit fields) whose references point anywhere in the table,
// themselves and later records included, and symbols typed with them. The recipe is
// written as CodeView, read back, and reported as peinfo /codeview reports it; every
// type name must stay within its bound.
#include "formats/bytes/byte_reader.h"
#include "formats/codeview/cv_format.h"
#include "formats/codeview/cv_reader.h"
#include "formats/codeview/cv_symbol_stream.h"
#include "formats/codeview/cv_symbols.h"
#include "formats/codeview/cv_writer.h"
#include "tests/formats/support/type_graph.h"
#include "toolchain/peinfo/report_parts.h"
#include "toolchain/peinfo/type_names.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace {

namespace cv = formats::cv;
using formats_testing::TypeGraph;

constexpr std::size_t kMaxRecords = 48;

class Recipe {
public:
    explicit Recipe(std::span<const std::uint8_t> bytes) : in_(bytes) {
        records_ = 1 + in_.readU8() % kMaxRecords;
    }

    TypeGraph types() {
        TypeGraph graph;
        while (graph.next() < cv::kFirstRecord + records_) {
            switch (in_.readU8() % 7) {
            case 0:
                graph.pointer(reference());
                break;
            case 1: {
                const std::uint16_t returnType = reference();
                const std::uint16_t arguments = reference();
                const std::uint8_t count = in_.readU8();
                graph.procedure(returnType, arguments, count % 16, count & 0x80);
                break;
            }
            case 2:
                graph.argumentList(references(in_.readU8() % 12));
                break;
            case 3: {
                std::vector<TypeGraph::Member> members(in_.readU8() % 6);
                for (TypeGraph::Member& member : members)
                    member = {reference(), in_.readU8(), "m"};
                graph.fieldList(members);
                break;
            }
            case 4: {
                const std::uint16_t fieldList = reference();
                const std::uint16_t count = in_.readU8() % 6;
                graph.structure("s", fieldList, count, in_.readU16());
                break;
            }
            case 5: {
                const std::uint16_t element = reference();
                graph.array(element, in_.readU16());
                break;
            }
            default: {
                const std::uint16_t type = reference();
                const std::uint8_t length = in_.readU8() % 33;
                graph.bitfield(type, length, in_.readU8() % 32);
                break;
            }
            }
        }
        return graph;
    }

    // A module with one procedure holding typed locals, and typed global data.
    void symbols(cv::SymbolStream& module, cv::SymbolStream& global) {
        module.openScope(cv::EncodeProcedure({.length = 0x40,
                                              .debugStart = 3,
                                              .debugEnd = 0x3E,
                                              .segment = 1,
                                              .type = reference(),
                                              .name = "_f"},
                                             cv::S_GPROC32));
        for (std::uint16_t type : references(in_.readU8() % 6))
            module.add(cv::RecordWriter(cv::S_BPREL32).u32(8).u16(type).name("p").finishSymbol());
        module.closeScope();
        for (std::uint16_t type : references(in_.readU8() % 6))
            global.add(
                cv::RecordWriter(cv::S_GDATA32).u32(0).u16(2).u16(type).name("g").finishSymbol());
    }

private:
    // Mostly records of the table; sometimes a primitive or an index past the table.
    std::uint16_t reference() {
        static constexpr std::uint16_t kOthers[] = {cv::T_INT4,
                                                    cv::T_RCHAR,
                                                    cv::T_VOID,
                                                    cv::T_NOTYPE,
                                                    cv::kNear32PointerMode | cv::T_RCHAR,
                                                    cv::T_REAL64,
                                                    0x07FF,
                                                    0xFFFF};
        const std::uint8_t pick = in_.readU8();
        if (pick < 0xC0)
            return static_cast<std::uint16_t>(cv::kFirstRecord + pick % records_);
        return kOthers[pick % std::size(kOthers)];
    }
    std::vector<std::uint16_t> references(std::size_t count) {
        std::vector<std::uint16_t> result(count);
        for (std::uint16_t& type : result)
            type = reference();
        return result;
    }

    formats::ByteReader in_;
    std::size_t records_ = 0;
};

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    Recipe recipe({data, size});
    const TypeGraph types = recipe.types();
    cv::SymbolStream module(true), global(false);
    recipe.symbols(module, global);

    cv::CodeViewWriter writer;
    writer.add(cv::sstModule, 1, cv::ModuleSubsection(1, 0, 0x40, "fuzz.obj"));
    writer.add(cv::sstAlignSym, 1, module.bytes());
    writer.add(cv::sstGlobalSym, cv::kNoModule, cv::SymbolSubsection(global.bytes()));
    writer.add(cv::sstGlobalTypes, cv::kNoModule, types.subsection());
    const std::vector<std::uint8_t> bytes = writer.finish();

    std::string error;
    const auto info = cv::CodeViewInfo::parse(bytes, error);
    if (!info)
        std::abort(); // what the writer writes, the reader reads
    toolchain::peinfo::ReportWriter out;
    toolchain::peinfo::WriteCodeView(*info, "fuzz.exe", out);

    // A name may pass the bound by its last piece (a name of up to 255 characters)
    // and "...".
    toolchain::peinfo::TypeNames names(info->types());
    for (std::size_t i = 0; i < info->types().count(); ++i) {
        const auto index = static_cast<std::uint16_t>(cv::kFirstRecord + i);
        if (names.name(index).size() > toolchain::peinfo::kMaxTypeNameLength + 255 + 3)
            std::abort();
    }
    return 0;
}
