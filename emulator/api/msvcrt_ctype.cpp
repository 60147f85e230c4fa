// msvcrt: character classes of the "C" locale, with the class table programs
// may index directly (_pctype).
#include "emulator/api/libraries.h"
#include "emulator/core/process.h"

#include <array>
#include <cstring>

namespace emulator::api {

namespace {

// Class bits shared by classOf, the _ctype table and the is* masks; kAlpha also carries 0x100,
// which classOf sets for every letter.
constexpr std::uint16_t kUpper = 0x01;
constexpr std::uint16_t kLower = 0x02;
constexpr std::uint16_t kDigit = 0x04;
constexpr std::uint16_t kSpace = 0x08;
constexpr std::uint16_t kPunct = 0x10;
constexpr std::uint16_t kControl = 0x20;
constexpr std::uint16_t kBlank = 0x40;
constexpr std::uint16_t kHex = 0x80;
constexpr std::uint16_t kAlpha = 0x100 | kUpper | kLower;

// Anything outside 0 to 127, EOF (-1) included, has no class bits. For example, 'a' gives
// kLower|0x100|kHex = 0x182, '5' gives kDigit|kHex = 0x84, ' ' gives kSpace|kBlank = 0x48 and tab
// gives kSpace|kBlank|kControl = 0x68.
std::uint16_t classOf(int c) {
    if (c < 0 || c > 127)
        return 0;
    std::uint16_t bits = 0;
    if (c >= 'A' && c <= 'Z')
        bits |= kUpper | 0x100;
    if (c >= 'a' && c <= 'z')
        bits |= kLower | 0x100;
    if (c >= '0' && c <= '9')
        bits |= kDigit | kHex;
    if ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))
        bits |= kHex;
    if (c == ' ' || (c >= 9 && c <= 13))
        bits |= kSpace;
    if (c == ' ' || c == '\t')
        bits |= kBlank;
    if (c < 32 || c == 127)
        bits |= kControl;
    // Punctuation is every visible character from 33 to 126 that is not a letter or digit; the hex
    // bit does not count here, so 'a' to 'f' stay letters only.
    if (c > 32 && c < 127 && !(bits & (kUpper | kLower | kDigit)))
        bits |= kPunct;
    return bits;
}

// The table from EOF (-1) to 255.
std::vector<std::uint8_t> classTable() {
    // The table has 257 two-byte entries, and entry 0, for EOF, stays zero. Character c sits at
    // byte offset (c + 1) * 2, so 'A' (65) is at offset 132. The bytes are copied in the host's
    // byte order.
    std::vector<std::uint8_t> table(257 * 2, 0);
    for (int c = 0; c < 256; ++c) {
        const std::uint16_t bits = classOf(c);
        std::memcpy(table.data() + (c + 1) * 2, &bits, 2);
    }
    return table;
}

std::int32_t charArg(ApiCall& call) {
    return call.intArg(0);
}

// The result is the masked bits rather than 0 or 1: isalpha('a') gives 0x182 & 0x103 = 0x102.
template <std::uint16_t Mask> void is(ApiCall& call) {
    call.setResult(classOf(charArg(call)) & Mask);
}

// No print or graph bit exists, so both are range tests; space (32) is printable but not graphic.
void isprint_(ApiCall& call) {
    const std::int32_t c = charArg(call);
    call.setResult(c >= 32 && c < 127 ? 1 : 0);
}

void isgraph_(ApiCall& call) {
    const std::int32_t c = charArg(call);
    call.setResult(c > 32 && c < 127 ? 1 : 0);
}

void isctype(ApiCall& call) {
    // The caller's second argument is the mask, tested against the same class word as the is*
    // functions.
    call.setResult(classOf(charArg(call)) & call.arg(1));
}

void isascii(ApiCall& call) {
    // The unsigned cast turns negative values such as EOF into large ones, so they fail the test.
    call.setResult(static_cast<std::uint32_t>(charArg(call)) < 0x80 ? 1 : 0);
}

void toascii(ApiCall& call) {
    call.setResult(call.arg(0) & 0x7F);
}

void toupper_(ApiCall& call) {
    const std::int32_t c = charArg(call);
    // Only 'a' to 'z' change; EOF and every other value come back unchanged.
    call.setResult(static_cast<std::uint32_t>(c >= 'a' && c <= 'z' ? c - 32 : c));
}

void tolower_(ApiCall& call) {
    const std::int32_t c = charArg(call);
    call.setResult(static_cast<std::uint32_t>(c >= 'A' && c <= 'Z' ? c + 32 : c));
}

// _toupper and _tolower convert without checking the class.
void toupperUnchecked(ApiCall& call) {
    // The shift is applied to any value, so _toupper('A') gives 65 - 97 + 65 = 33, which is '!'.
    call.setResult(static_cast<std::uint32_t>(charArg(call) - 'a' + 'A'));
}

void tolowerUnchecked(ApiCall& call) {
    call.setResult(static_cast<std::uint32_t>(charArg(call) - 'A' + 'a'));
}

void isleadbyte(ApiCall& call) {
    // No byte is ever reported as a lead byte.
    call.setResult(0);
}

// Wide classes agree with the narrow ones for 0 to 127; others have none.
template <std::uint16_t Mask> void isw(ApiCall& call) {
    // Only the low 16 bits of the argument are used, and classOf gives no class above 127.
    call.setResult(classOf(static_cast<int>(call.arg(0) & 0xFFFF)) & Mask);
}

void towupper_(ApiCall& call) {
    const std::uint32_t c = call.arg(0) & 0xFFFF;
    call.setResult(c >= 'a' && c <= 'z' ? c - 32 : c);
}

void towlower_(ApiCall& call) {
    const std::uint32_t c = call.arg(0) & 0xFFFF;
    call.setResult(c >= 'A' && c <= 'Z' ? c + 32 : c);
}

} // namespace

void AddCrtCtypeFunctions(SystemLibrary& m) {
    // _ctype gets the full 514-byte table. _pctype is registered with 4 bytes and no initial
    // contents in this call.
    m.variable("_ctype", 257 * 2, classTable());
    m.variable("_pctype", 4);
    m.cdecl("isalpha", is<kAlpha>);
    m.cdecl("isupper", is<kUpper>);
    m.cdecl("islower", is<kLower>);
    m.cdecl("isdigit", is<kDigit>);
    m.cdecl("isxdigit", is<kHex>);
    m.cdecl("isspace", is<kSpace>);
    m.cdecl("ispunct", is<kPunct>);
    m.cdecl("iscntrl", is<kControl>);
    m.cdecl("isalnum", is<kAlpha | kDigit>);
    m.cdecl("isblank", is<kBlank>);
    m.cdecl("isprint", isprint_);
    m.cdecl("isgraph", isgraph_);
    m.cdecl("_isctype", isctype);
    m.cdecl("__isascii", isascii);
    m.cdecl("__toascii", toascii);
    m.cdecl("toupper", toupper_);
    m.cdecl("tolower", tolower_);
    m.cdecl("_toupper", toupperUnchecked);
    m.cdecl("_tolower", tolowerUnchecked);
    m.cdecl("isleadbyte", isleadbyte);
    m.cdecl("iswalpha", isw<kAlpha>);
    m.cdecl("iswdigit", isw<kDigit>);
    m.cdecl("iswspace", isw<kSpace>);
    m.cdecl("iswupper", isw<kUpper>);
    m.cdecl("iswlower", isw<kLower>);
    m.cdecl("iswalnum", isw<kAlpha | kDigit>);
    m.cdecl("iswpunct", isw<kPunct>);
    m.cdecl("iswxdigit", isw<kHex>);
    m.cdecl("towupper", towupper_);
    m.cdecl("towlower", towlower_);
}

} // namespace emulator::api
