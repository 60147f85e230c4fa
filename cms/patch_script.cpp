/*
 * Reads and applies patch scripts. A patch script is a list of edit commands, optionally followed
 * by an "@" line and a line holding the source and result checksums. FindPatchTrailer walks the
 * commands the same way the applier does to find where they end. LinesChecksum gives the
 * line-based sum that both checksums are compared with. ApplyPatch checks the script, the output
 * and the source, compares the source sum, applies only the commands before the trailer, writes
 * the output and then compares the result sum.
 */
#include "cms/patch_script.h"

#include "base/replacing_file_writer.h"
#include "base/report.h"
#include "cms/cms_error.h"
#include "cms/cms_messages.h"
#include "cms/line_sequence.h"
#include "cms/text_file.h"

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <optional>

namespace scrib::cms {

namespace {

// The line at `position` (without its LF); the position moves past it.
bool nextLine(std::string_view text, std::size_t& position, std::string_view& line) {
    // A text with a final LF yields no empty last line, because after that LF the position equals
    // the size. Without a final LF, end is the size and the position goes one past it, which the
    // next call also treats as the end.
    if (position >= text.size())
        return false;
    const std::size_t end = std::min(text.find('\n', position), text.size());
    line = text.substr(position, end - position);
    position = end + 1;
    return true;
}

// A decimal number after optional blanks; `text` moves past it.
std::optional<long> readNumber(std::string_view& text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    std::size_t digits = 0;
    long value = 0;
    while (digits < text.size() && digits < 10 && text[digits] >= '0' && text[digits] <= '9')
        value = value * 10 + (text[digits++] - '0');
    // Refused when no digit was read, or when an eleventh digit follows, so a long run of digits
    // is never split in two. For " 12 3" the result is 12 and `text` is left at " 3".
    if (digits == 0 || (digits < text.size() && text[digits] >= '0' && text[digits] <= '9'))
        return std::nullopt;
    text.remove_prefix(digits);
    return value;
}

// The count of an "a" command ("a12 3"); none when the line is no such command.
std::optional<long> insertedCount(std::string_view command) {
    // The "a" is dropped and two numbers are read; the second one is the count, so "a12 3" gives
    // 3. Nothing after the count is checked.
    command.remove_prefix(1);
    if (!readNumber(command))
        return std::nullopt;
    return readNumber(command);
}

// True when the output's directory exists (the current one for a bare name) and the path is not
// itself a directory. A filesystem error reads as false.
bool canCreate(const std::string& path) {
    namespace fs = std::filesystem;
    std::error_code ec;
    fs::path directory = fs::path(path).parent_path();
    if (directory.empty())
        directory = ".";
    return fs::is_directory(directory, ec) && !fs::is_directory(path, ec);
}

} // namespace

std::optional<PatchTrailer> FindPatchTrailer(std::string_view script) {
    std::size_t position = 0;
    std::string_view line;
    // `start` keeps the offset of the line just read, so at the "@" line it marks where the
    // commands end. Example: "d3 1\na5 2\nx\ny\n@\n" gives commandsEnd 14.
    for (std::size_t start = 0; nextLine(script, position, line); start = position) {
        if (line == "@") {
            // `position` is one past the end when "@" is the last line and has no LF, hence the
            // min.
            std::string_view sums = script.substr(std::min(position, script.size()));
            const std::optional<long> source = readNumber(sums);
            const std::optional<long> result = source ? readNumber(sums) : std::nullopt;
            // Both sums must be present, and only blanks and LFs may follow them; otherwise the
            // script counts as having no trailer.
            if (!result || sums.find_first_not_of(" \t\n") != std::string_view::npos)
                return std::nullopt;
            return PatchTrailer{start, *source, *result};
        }
        // Delete commands carry no text lines, so they are passed over as they stand.
        if (line.starts_with('d'))
            continue;
        if (!line.starts_with('a'))
            return std::nullopt;
        const std::optional<long> count = insertedCount(line);
        if (!count)
            return std::nullopt;
        // Inserted lines are skipped by count, so a text line starting with "@" is never read as
        // the trailer. A script that ends inside inserted text has no trailer.
        for (long k = 0; k < *count; ++k)
            if (!nextLine(script, position, line))
                return std::nullopt;
    }
    return std::nullopt;
}

long LinesChecksum(std::span<const std::string_view> lines) {
    std::uint32_t rolling = 0x6A09E667u;
    std::uint32_t sum = 0x3C6EF372u;
    // Each byte rotates `rolling` left by five bits and is XORed in, and `sum` adds up every
    // state, so the result depends on the order of the bytes.
    auto mix = [&](unsigned char c) {
        rolling = ((rolling << 5) | (rolling >> 27)) ^ c;
        sum += rolling;
    };
    for (std::string_view line : lines) {
        for (char c : line)
            mix(static_cast<unsigned char>(c));
        // An LF is mixed in after every line whatever its line end was, so the sum depends on the
        // lines alone.
        mix('\n');
    }
    // The shift leaves 28 bits. A zero result becomes 1, so 0 stays free to mean no check.
    const std::uint32_t value = (rolling ^ (sum * 0x9E3779B1u)) >> 4;
    return value == 0 ? 1 : static_cast<long>(value);
}

long FileChecksum(const std::string& path) {
    const std::optional<TextLines> text = ReadTextLines(path);
    // An unreadable file gives 0, the same value a trailer uses for no check.
    return text ? LinesChecksum(text->lines) : 0;
}

bool ApplyPatch(const std::string& script, const std::string& source, const std::string& output) {
    std::optional<std::string> scriptBytes = ReadFileBytes(script);
    if (!scriptBytes) {
        ReportError(MessageFormat(Msg::CmsScriptNotFound, script));
        return false;
    }
    // The output's directory is checked before the source is read, so every failure here comes
    // before anything is written.
    if (!canCreate(output)) {
        ReportError(MessageFormat(Msg::CmsCannotOpenWorkingFile, output));
        return false;
    }
    const std::optional<TextLines> sourceText = ReadTextLines(source);
    if (!sourceText) {
        ReportError(MessageFormat(Msg::CmsFileNotFound, source));
        return false;
    }
    // Line ends are normalized before the trailer search, so the offsets in `trailer` refer to
    // `text`, not to the raw bytes.
    const std::string text = FromCrLf(*scriptBytes);
    const std::optional<PatchTrailer> trailer = FindPatchTrailer(text);
    // A zero expectation skips that check; it comes from a script without a trailer or from a
    // trailer sum of 0. Declining the question ends the call without any report.
    const long expectedSource = trailer ? trailer->sourceChecksum : 0;
    const long expectedResult = trailer ? trailer->resultChecksum : 0;
    if (expectedSource != 0 && expectedSource != LinesChecksum(sourceText->lines) &&
        !AskYesNo(MessageText(Msg::CmsSourceCrcDiffers)))
        return false;

    LineSequence result(sourceText->lines);
    try {
        const std::string_view commands = text;
        // Only the commands before the "@" line go to the applier; without a trailer the whole
        // text does.
        result.apply(commands.substr(0, trailer ? trailer->commandsEnd : text.size()),
                     ScriptForm::Patch);
    } catch (const CmsError& error) {
        ReportError(error.what());
        return false;
    }
    const std::vector<std::string_view> lines = result.lines();
    // The output is written before the result check. A result that differs from the promised one
    // is therefore left in the file while false is returned.
    if (!WriteFileReplacing(output, JoinCrLf(lines), kReplaceReadOnly)) {
        ReportError(MessageFormat(Msg::CmsCannotOpenWorkingFile, output));
        return false;
    }
    if (expectedResult != 0 && expectedResult != LinesChecksum(lines)) {
        ReportMessage(Msg::CmsResultCrcDiffers);
        return false;
    }
    return true;
}

} // namespace scrib::cms
