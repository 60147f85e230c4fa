/*
 * Reads the .debug_info part of a linker map text: each input line under that output section gives
 * the contributing file, its offset within the output section and its size. ContainingFile and
 * MemberName split an archive member entry "lib.a(member.o)" into its two names; both return the
 * whole text when it is not in that form.
 */
#include "toolchain/codeview/link_map.h"

#include <cctype>
#include <cstdlib>
#include <optional>

namespace toolchain::cv {

namespace {

constexpr std::string_view kSection = ".debug_info";

// Skips spaces, then reads a 0x-prefixed hex number and moves rest past it; on nullopt, rest is
// left at the first non-space.
std::optional<std::uint64_t> hexWord(std::string_view& rest) {
    while (!rest.empty() && rest.front() == ' ')
        rest.remove_prefix(1);
    if (!rest.starts_with("0x"))
        return std::nullopt;
    std::size_t end = 2;
    while (end < rest.size() && std::isxdigit(static_cast<unsigned char>(rest[end])))
        ++end;
    const std::uint64_t value =
        std::strtoull(std::string(rest.substr(2, end - 2)).c_str(), nullptr, 16);
    rest.remove_prefix(end);
    return value;
}

} // namespace

std::vector<MapContribution> DebugInfoContributions(std::string_view mapText) {
    std::vector<MapContribution> contributions;
    bool inSection = false;
    std::uint64_t sectionStart = 0;
    while (!mapText.empty()) {
        const std::size_t newline = mapText.find('\n');
        std::string_view line = mapText.substr(0, newline);
        mapText =
            newline == std::string_view::npos ? std::string_view() : mapText.substr(newline + 1);
        if (!line.empty() && line.back() == '\r')
            line.remove_suffix(1);

        if (!line.empty() && line.front() != ' ') {
            // An output section: ours starts the part to read, any other ends it.
            inSection = false;
            // The name must be exactly .debug_info, followed by a space or the line's end; a
            // section line with no start address stops reading.
            if (line.starts_with(kSection) &&
                (line.size() == kSection.size() || line[kSection.size()] == ' ')) {
                std::string_view rest = line.substr(kSection.size());
                const std::optional<std::uint64_t> start = hexWord(rest);
                inSection = start.has_value();
                sectionStart = start.value_or(0);
            }
            continue;
        }
        if (!inSection || !line.starts_with(" .debug_info"))
            continue;
        // 12 is the length of " .debug_info"; e.g. " .debug_info 0x1a2c 0x120 foo.o", with the
        // section at 0x1000, gives file foo.o, offset 0xa2c and size 0x120.
        std::string_view rest = line.substr(12);
        const std::optional<std::uint64_t> address = hexWord(rest);
        const std::optional<std::uint64_t> size = hexWord(rest);
        while (!rest.empty() && rest.front() == ' ')
            rest.remove_prefix(1);
        // Lines with no file name, empty contributions and addresses before the section start are
        // skipped.
        if (!address || !size || rest.empty() || *address < sectionStart || *size == 0)
            continue;
        contributions.push_back({std::string(rest), *address - sectionStart, *size});
    }
    return contributions;
}

std::string_view ContainingFile(std::string_view mapFile) {
    const std::size_t open = mapFile.rfind('(');
    if (open == std::string_view::npos || !mapFile.ends_with(")"))
        return mapFile;
    return mapFile.substr(0, open);
}

std::string_view MemberName(std::string_view mapFile) {
    const std::size_t open = mapFile.rfind('(');
    if (open == std::string_view::npos || !mapFile.ends_with(")"))
        return mapFile;
    // E.g. "libc.a(printf.o)" gives "printf.o", and ContainingFile gives "libc.a".
    return mapFile.substr(open + 1, mapFile.size() - open - 2);
}

} // namespace toolchain::cv
