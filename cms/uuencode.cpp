/*
 * Decides whether a working file has to be stored as binary, and converts binary bytes to and from
 * uuencoded text with LF ends. Uuencode packs every 3 bytes into four 6-bit characters offset by
 * 32, with a length character starting each line of up to 45 bytes. Uudecode finds the begin line
 * and reverses this until the end line.
 */
#include "cms/uuencode.h"

#include "cms/text_file.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace scrib::cms {

namespace {

constexpr std::size_t kBytesPerLine = 45;

char encodeSix(unsigned value) {
    // Zero is written as a backquote rather than a blank, so no line ends in blanks. decodeSix
    // still gives 0 for it, because (96 - 32) & 63 is 0.
    return value == 0 ? '`' : static_cast<char>(value + 32);
}

unsigned decodeSix(char c) {
    return (static_cast<unsigned>(static_cast<unsigned char>(c)) - 32) & 63;
}

// Whether `content` has lines ended by CR LF and lines ended by a LF alone.
bool hasMixedLineEnds(std::string_view content) {
    bool crLf = false, lf = false;
    // Each LF is classed by the byte just before it; a LF at position 0 counts as a bare LF.
    for (std::size_t at = content.find('\n'); at != std::string_view::npos;
         at = content.find('\n', at + 1)) {
        (at > 0 && content[at - 1] == '\r' ? crLf : lf) = true;
        if (crLf && lf)
            return true;
    }
    return false;
}

} // namespace

bool IsBinaryWorkingFile(std::string_view fileName, std::string_view content) {
    static constexpr std::array<std::string_view, 10> kBinaryExtensions = {
        "COM", "EXE", "LZH", "GIF", "BMP", "CUR", "ICO", "RES", "OBJ", "O"};
    const std::size_t dot = fileName.rfind('.');
    // The dot counts only when no '/' follows it, so a path like "dir.o/file" has no extension.
    if (dot != std::string_view::npos && fileName.find('/', dot) == std::string_view::npos) {
        std::string extension(fileName.substr(dot + 1));
        std::transform(extension.begin(), extension.end(), extension.begin(),
                       [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        if (std::find(kBinaryExtensions.begin(), kBinaryExtensions.end(), extension) !=
            kBinaryExtensions.end())
            return true;
    }
    return content.find('\0') != std::string_view::npos || hasMixedLineEnds(content);
}

std::string Uuencode(std::string_view bytes, std::string_view name) {
    std::string text = "\nbegin 0666 ";
    text += name;
    text += '\n';
    // Reserves about 62 characters per 45 bytes: one length character, 60 for 15 groups, and one
    // newline.
    text.reserve(text.size() + bytes.size() * 62 / 45 + 16);
    for (std::size_t start = 0; start < bytes.size(); start += kBytesPerLine) {
        const std::size_t count = std::min(kBytesPerLine, bytes.size() - start);
        text += encodeSix(static_cast<unsigned>(count));
        // A short final group is padded with zero bits. For example, the bytes 0x41 0x42 make the
        // group 0x414200, written as four characters, and the length character's 2 tells the
        // decoder to drop the padding.
        for (std::size_t i = 0; i < count; i += 3) {
            unsigned group = 0;
            for (std::size_t k = 0; k < 3; ++k) {
                group <<= 8;
                if (i + k < count)
                    group |= static_cast<unsigned char>(bytes[start + i + k]);
            }
            text += encodeSix((group >> 18) & 63);
            text += encodeSix((group >> 12) & 63);
            text += encodeSix((group >> 6) & 63);
            text += encodeSix(group & 63);
        }
        text += '\n';
    }
    // The backquote line is a line of length zero, which the decoder passes over before "end".
    text += "`\nend\n";
    return text;
}

std::optional<std::string> Uudecode(std::string_view text) {
    const std::vector<std::string_view> lines = SplitLines(text);
    auto line = lines.begin();
    // Lines before the first one starting with "begin " are skipped; without such a line, nothing
    // is returned.
    while (line != lines.end() && line->substr(0, 6) != "begin ")
        ++line;
    if (line == lines.end())
        return std::nullopt;
    std::string bytes;
    for (++line; line != lines.end(); ++line) {
        if (*line == "end")
            return bytes;
        if (line->empty())
            return std::nullopt;
        // The first character gives the byte count; for example 'M' (77) gives 45.
        const std::size_t count = decodeSix(line->front());
        const std::string_view groups = line->substr(1);
        // The line must hold (count+2)/3 groups of four characters; count 2 needs 4 of them and
        // count 45 needs 60.
        if (groups.size() < (count + 2) / 3 * 4)
            return std::nullopt;
        for (std::size_t i = 0; i < count; i += 3) {
            const std::string_view group = groups.substr(i / 3 * 4, 4);
            const unsigned value = decodeSix(group[0]) << 18 | decodeSix(group[1]) << 12 |
                                   decodeSix(group[2]) << 6 | decodeSix(group[3]);
            for (std::size_t k = 0; k < 3 && i + k < count; ++k)
                bytes += static_cast<char>((value >> (16 - 8 * k)) & 0xFF);
        }
    }
    // Running out of lines before "end" means the text is not taken as uuencoded.
    return std::nullopt;
}

} // namespace scrib::cms
