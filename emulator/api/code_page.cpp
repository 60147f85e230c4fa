/*
 * Converts between byte strings and UTF-16 for the emulated API. UTF-8 gets a real decoder and
 * encoder. Every other code page goes through one single-byte mapping: bytes below 0x80 and from
 * 0xA0 up map to the same value, and 0x80 to 0x9F go through kHighControls.
 */
#include "emulator/api/code_page.h"

namespace emulator::api {

namespace {

// Windows-1252 bytes 0x80 to 0x9F; 0 where the code page has no character (the
// byte then maps to the control character of the same value, as the platform does).
constexpr char16_t kHighControls[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178,
};

// A non-zero table entry replaces the byte; every other byte becomes the unit of the same value.
char16_t ansiToUnit(unsigned char byte) {
    if (byte >= 0x80 && byte < 0xA0 && kHighControls[byte - 0x80])
        return kHighControls[byte - 0x80];
    return byte;
}

// Reverses ansiToUnit. A unit equal to an entry maps to 0x80 plus that entry's index, and the unit
// 0x80 + i for a zero entry maps back to its own byte. Units with no byte become '?'.
char unitToAnsi(char16_t unit) {
    if (unit < 0x80 || (unit >= 0xA0 && unit < 0x100))
        return static_cast<char>(unit);
    for (int i = 0; i < 32; ++i) {
        if (kHighControls[i] == unit || (!kHighControls[i] && unit == 0x80 + i))
            return static_cast<char>(0x80 + i);
    }
    return '?';
}

// Writes one to four bytes depending on the range. Example: 0xE9 becomes 0xC0|3 = 0xC3, then
// 0x80|0x29 = 0xA9.
void appendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out.push_back(static_cast<char>(c));
    } else if (c < 0x800) {
        out.push_back(static_cast<char>(0xC0 | (c >> 6)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else if (c < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | (c >> 12)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | (c >> 18)));
        out.push_back(static_cast<char>(0x80 | ((c >> 12) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | ((c >> 6) & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
    }
}

std::u16string utf8ToWide(const std::string& text) {
    std::u16string out;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The lead byte fixes the length. Example: C3 A9 has 0xC3>>5 == 6, giving length 2; c
        // starts at 3 and becomes (3<<6)|0x29 = 0xE9.
        int length = lead < 0x80         ? 1
                     : (lead >> 5) == 6  ? 2
                     : (lead >> 4) == 14 ? 3
                     : (lead >> 3) == 30 ? 4
                                         : 0;
        char32_t c = length == 1   ? lead
                     : length == 2 ? lead & 0x1F
                     : length == 3 ? lead & 0x0F
                                   : lead & 0x07;
        bool valid = length != 0 && i + length <= text.size();
        for (int k = 1; valid && k < length; ++k) {
            const auto next = static_cast<unsigned char>(text[i + k]);
            valid = (next & 0xC0) == 0x80;
            c = (c << 6) | (next & 0x3F);
        }
        // A bad lead byte, a truncated sequence or a bad continuation byte yields U+FFFD and skips
        // just the lead byte, so decoding resumes at the next byte.
        if (!valid) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // Code points above the BMP become a surrogate pair. Example: 0x1F600 less 0x10000 is
        // 0xF600, which gives 0xD83D and 0xDE00.
        if (c >= 0x10000) {
            c -= 0x10000;
            out.push_back(static_cast<char16_t>(0xD800 + (c >> 10)));
            out.push_back(static_cast<char16_t>(0xDC00 + (c & 0x3FF)));
        } else {
            out.push_back(static_cast<char16_t>(c));
        }
        i += length;
    }
    return out;
}

} // namespace

// Accepts a fixed list of pages. ToWide and FromWide treat every accepted page other than UTF-8
// with the same single-byte mapping.
bool IsSupportedCodePage(unsigned codePage) {
    return codePage == 0 || codePage == 1 || codePage == 3 || codePage == kAnsiCodePage ||
           codePage == kOemCodePage || codePage == kUtf8CodePage || codePage == 20127 ||
           codePage == 28591;
}

std::u16string ToWide(const std::string& text, unsigned codePage) {
    if (codePage == kUtf8CodePage)
        return utf8ToWide(text);
    std::u16string out;
    out.reserve(text.size());
    for (char c : text)
        out.push_back(ansiToUnit(static_cast<unsigned char>(c)));
    return out;
}

std::string FromWide(const std::u16string& text, unsigned codePage) {
    std::string out;
    if (codePage == kUtf8CodePage) {
        for (std::size_t i = 0; i < text.size(); ++i) {
            char32_t c = text[i];
            // A high surrogate followed by a low surrogate is combined into one code point before
            // encoding, and the index skips the low unit.
            if (c >= 0xD800 && c < 0xDC00 && i + 1 < text.size() && text[i + 1] >= 0xDC00 &&
                text[i + 1] < 0xE000) {
                c = 0x10000 + ((c - 0xD800) << 10) + (text[i + 1] - 0xDC00);
                ++i;
            }
            appendUtf8(out, c);
        }
        return out;
    }
    out.reserve(text.size());
    for (char16_t unit : text)
        out.push_back(unitToAnsi(unit));
    return out;
}

} // namespace emulator::api
