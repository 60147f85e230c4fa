// libFuzzer target: random bytes through the PE and CodeView reading code, as
// peinfo.exe and the debugger read files they did not write.
#include "debugger/dbginfo/cv_format.h"
#include "debugger/dbginfo/cv_reader.h"
#include "toolchain/peinfo/reports.h"

#include <cstdint>
#include <vector>

namespace {

// Decodes every record the way a report would, so that each decoder sees the bytes.
void walk(const scrib::cv::CodeViewInfo& info) {
    // Every decoder is called on every record whatever its kind, and the results are thrown away.
    // This way each decoder meets records of all kinds, not only its own.
    auto decodeAll = [](const scrib::cv::SymbolBlock& block) {
        for (const scrib::cv::SymbolRecord& record : block.records) {
            scrib::cv::DecodeProcedure(record);
            scrib::cv::DecodeBlock(record);
            scrib::cv::DecodeData(record);
            scrib::cv::DecodeFrame(record);
            scrib::cv::DecodeRegister(record);
            scrib::cv::DecodeConstant(record);
            scrib::cv::DecodeCompile(record);
        }
    };
    for (const scrib::cv::Module& module : info.modules())
        decodeAll(info.moduleSymbols(module.index));
    decodeAll(info.globalSymbols());
    decodeAll(info.staticSymbols());
    const scrib::cv::TypeTable& types = info.types();
    // Type indices are counted from kFirstRecord, so the i-th record is asked for as kFirstRecord
    // + i, cast to the 16-bit index type.
    for (std::size_t i = 0; i < types.count(); ++i) {
        const auto record = types.record(static_cast<std::uint16_t>(scrib::cv::kFirstRecord + i));
        // Indices that record cannot resolve give an empty value and are skipped.
        if (!record)
            continue;
        // Fresh output vectors for each record, so nothing decoded from one record carries into
        // the next.
        std::vector<scrib::cv::FieldMember> members;
        std::vector<scrib::cv::Enumerator> enumerators;
        scrib::cv::DecodeFieldList(*record, members, enumerators);
        scrib::cv::DecodeArgumentList(*record);
        scrib::cv::DecodeArray(*record);
        scrib::cv::DecodeRecord(*record);
        scrib::cv::DecodeEnum(*record);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::uint8_t> bytes(data, data + size);
    using toolchain::peinfo::Report;
    // All three report kinds are made from the same bytes, and their text is discarded; only
    // crashes or sanitizer faults matter here.
    for (Report report : {Report::Summary, Report::FunctionSize, Report::CodeView})
        toolchain::peinfo::MakeReport(report, bytes, "input");
    std::string error;
    // On failure parse fills error and gives an empty value, so only a successful parse is walked.
    if (const auto info = scrib::cv::CodeViewInfo::parse(bytes, error))
        walk(*info);
    // libFuzzer expects 0 for every input it hands over.
    return 0;
}
