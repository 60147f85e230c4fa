#include "cms/patch_script.h"

#include "base/replacing_file_writer.h"
#include "base/report.h"
#include "cms/cms_error.h"
#include "cms/cms_messages.h"
#include "cms/line_sequence.h"
#include "cms/text_file.h"

#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <optional>

namespace scrib::cms {

namespace {

struct Checksums {
    long source = 0;
    long result = 0;
};

// The two numbers after the "@" line at the end of the script; zeros when absent.
Checksums readChecksums(std::string_view script) {
    const std::size_t at = script.rfind("\n@");
    if (at == std::string_view::npos && script.substr(0, 1) != "@")
        return {};
    std::string tail(script.substr(at == std::string_view::npos ? 1 : at + 2));
    char* end = nullptr;
    Checksums sums;
    sums.source = std::strtol(tail.c_str(), &end, 10);
    const char* rest = end;
    sums.result = std::strtol(rest, &end, 10);
    if (end == rest)
        return {};
    return sums;
}

bool canCreate(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path directory = fs::path(path).parent_path();
    if (directory.empty())
        directory = ".";
    return fs::is_directory(directory, ec) && !fs::is_directory(path, ec);
}

} // namespace

long LinesChecksum(std::span<const std::string_view> lines) {
    std::uint32_t rolling = 0x6A09E667u;
    std::uint32_t sum = 0x3C6EF372u;
    auto mix = [&](unsigned char c) {
        rolling = ((rolling << 5) | (rolling >> 27)) ^ c;
        sum += rolling;
    };
    for (std::string_view line : lines) {
        for (char c : line)
            mix(static_cast<unsigned char>(c));
        mix('\n');
    }
    const std::uint32_t value = (rolling ^ (sum * 0x9E3779B1u)) >> 4;
    return value == 0 ? 1 : static_cast<long>(value);
}

long FileChecksum(const std::string& path) {
    const std::optional<TextLines> text = ReadTextLines(path);
    return text ? LinesChecksum(text->lines) : 0;
}

bool ApplyPatch(const std::string& script, const std::string& source, const std::string& output) {
    std::optional<std::string> scriptBytes = ReadFileBytes(script);
    if (!scriptBytes) {
        ReportError(MessageFormat(Msg::CmsScriptNotFound, script));
        return false;
    }
    if (!canCreate(output)) {
        ReportError(MessageFormat(Msg::CmsCannotOpenWorkingFile, output));
        return false;
    }
    const std::optional<TextLines> sourceText = ReadTextLines(source);
    if (!sourceText) {
        ReportError(MessageFormat(Msg::CmsFileNotFound, source));
        return false;
    }
    const std::string commands = FromCrLf(*scriptBytes);
    const Checksums expected = readChecksums(commands);
    if (expected.source != 0 && expected.source != LinesChecksum(sourceText->lines) &&
        !AskYesNo(MessageText(Msg::CmsSourceCrcDiffers)))
        return false;

    LineSequence result(sourceText->lines);
    try {
        result.apply(commands, ScriptForm::Patch);
    } catch (const CmsError& error) {
        ReportError(error.what());
        return false;
    }
    const std::vector<std::string_view> lines = result.lines();
    if (!WriteFileReplacing(output, JoinCrLf(lines), kReplaceReadOnly)) {
        ReportError(MessageFormat(Msg::CmsCannotOpenWorkingFile, output));
        return false;
    }
    if (expected.result != 0 && expected.result != LinesChecksum(lines)) {
        ReportMessage(Msg::CmsResultCrcDiffers);
        return false;
    }
    return true;
}

} // namespace scrib::cms
