// libFuzzer target: random bytes through the PE and CodeView reading code, as
// peinfo.exe and the debugger read files they did not write.
#include "formats/codeview/cv_format.h"
#include "formats/codeview/cv_reader.h"
#include "toolchain/peinfo/reports.h"

#include <cstdint>
#include <vector>

namespace {

// Decodes every record the way a report would, so that each decoder sees the bytes.
void walk(const formats::cv::CodeViewInfo& info) {
    // Each record goes to every decoder whatever its kind, so every decoder also sees records
    // meant for another.
    auto decodeAll = [](const formats::cv::SymbolBlock& block) {
        for (const formats::cv::SymbolRecord& record : block.records) {
            formats::cv::DecodeProcedure(record);
            formats::cv::DecodeBlock(record);
            formats::cv::DecodeData(record);
            formats::cv::DecodeFrame(record);
            formats::cv::DecodeRegister(record);
            formats::cv::DecodeConstant(record);
            formats::cv::DecodeCompile(record);
        }
    };
    // Each module's symbols are looked up by its own index.
    for (const formats::cv::Module& module : info.modules())
        decodeAll(info.moduleSymbols(module.index));
    decodeAll(info.globalSymbols());
    decodeAll(info.staticSymbols());
    const formats::cv::TypeTable& types = info.types();
    // Type indices start at kFirstRecord; an index whose record cannot be fetched is skipped.
    for (std::size_t i = 0; i < types.count(); ++i) {
        const auto record = types.record(static_cast<std::uint16_t>(formats::cv::kFirstRecord + i));
        if (!record)
            continue;
        // Fresh vectors for each record, so one record's members never mix with the next.
        std::vector<formats::cv::FieldMember> members;
        std::vector<formats::cv::Enumerator> enumerators;
        formats::cv::DecodeFieldList(*record, members, enumerators);
        formats::cv::DecodeArgumentList(*record);
        formats::cv::DecodeArray(*record);
        formats::cv::DecodeRecord(*record);
        formats::cv::DecodeEnum(*record);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::uint8_t> bytes(data, data + size);
    using toolchain::peinfo::Report;
    // All three reports run on the same bytes, whether or not the previous ones found anything to
    // read.
    for (Report report : {Report::Summary, Report::FunctionSize, Report::CodeView})
        toolchain::peinfo::MakeReport(report, bytes, "input");
    std::string error;
    // Only a parse that succeeds is walked; a failed one has already been exercised by the reports
    // above.
    if (const auto info = formats::cv::CodeViewInfo::parse(bytes, error))
        walk(*info);
    return 0;
}
