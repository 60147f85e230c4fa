/*
 * Builds one report from a file's bytes. A summary first checks for an archive, then a COFF
 * object; anything else must parse as a PE image, which takes ownership of the moved bytes.
 * Function-size and CodeView reports need both CodeView data and a COFF symbol table. Every
 * failure becomes kFailed text prefixed with the display name, and any partly written report is
 * discarded.
 */
#include "toolchain/peinfo/reports.h"

#include "formats/pe/pe_image.h"
#include "toolchain/peinfo/object_files.h"
#include "toolchain/peinfo/report_parts.h"

#include <cstdio>

namespace toolchain::peinfo {

namespace pe = formats::pe;

// Always eight uppercase, zero-padded hex digits after 0x; for example 4096 gives "0x00001000".
std::string Hex(std::uint32_t value) {
    char text[16];
    std::snprintf(text, sizeof text, "0x%08X", value);
    return text;
}

ReportResult MakeReport(Report report, std::vector<std::uint8_t> file,
                        const std::string& displayName) {
    auto failure = [&](const std::string& why) {
        return ReportResult{kFailed, displayName + ": " + why};
    };
    ReportWriter out;
    std::string error;
    if (report == Report::Summary && IsArchive(file)) {
        if (!WriteLibrarySummary(file, displayName, out, error))
            return failure(error);
        return {kSucceeded, out.text()};
    }
    if (report == Report::Summary && IsCoffObject(file)) {
        if (!WriteObjectSummary(file, displayName, out, error))
            return failure(error);
        return {kSucceeded, out.text()};
    }

    const std::unique_ptr<pe::Image> image = pe::Image::parse(std::move(file), error);
    if (!image)
        return failure(error);
    if (report == Report::Summary) {
        if (!WriteImageSummary(*image, displayName, out, error))
            return failure(error);
        return {kSucceeded, out.text()};
    }

    ImageDebugInfo debug;
    if (!ReadImageDebugInfo(*image, debug, error))
        return failure(error);
    // Missing either one gives exit code 159 rather than kFailed.
    if (!debug.codeView || image->fileHeader().pointerToSymbolTable == 0)
        return {kNoDebugInformation, displayName + ": no debug information"};
    if (report == Report::FunctionSize)
        WriteFunctionSizes(*debug.codeView, displayName, out);
    else
        WriteCodeView(*debug.codeView, displayName, out);
    return {kSucceeded, out.text()};
}

} // namespace toolchain::peinfo
