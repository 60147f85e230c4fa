// kernel32: code pages, conversions between them and UTF-16, and the lstr
// string functions.
#include "emulator/api/code_page.h"
#include "emulator/api/libraries.h"
#include "emulator/api/win32_errors.h"
#include "emulator/core/process.h"

#include <cstring>
#include <strings.h>

namespace emulator::api {

namespace {

// 0 and 3 (the ANSI and thread ANSI pages) become kAnsiCodePage, and 1 becomes kOemCodePage. Any
// other number, such as 65001, passes through unchanged.
unsigned codePageArg(ApiCall& call, unsigned index) {
    const unsigned codePage = call.arg(index);
    return codePage == 0 || codePage == 3 ? kAnsiCodePage : codePage == 1 ? kOemCodePage : codePage;
}

// MultiByteToWideChar(code page, flags, source, length or -1, target, target size).
void MultiByteToWideChar(ApiCall& call) {
    const unsigned codePage = codePageArg(call, 0);
    const std::uint32_t source = call.arg(2), target = call.arg(4), targetSize = call.arg(5);
    const auto length = static_cast<std::int32_t>(call.arg(3));
    // A null source, a zero length or any length below -1 is rejected.
    if (!IsSupportedCodePage(codePage) || !source || length == 0 || length < -1) {
        call.setLastError(kErrorInvalidParameter);
        call.setResult(0);
        return;
    }
    std::string text;
    // With -1 the terminator is added to the text, so it is converted and counted too: "abc" gives
    // 4 units.
    if (length == -1) {
        text = call.memory().readString(source);
        text.push_back('\0');
    } else {
        text.resize(static_cast<std::size_t>(length));
        call.memory().read(source, text.data(), static_cast<std::uint32_t>(length));
    }
    const std::u16string wide = ToWide(text, codePage);
    const auto units = static_cast<std::uint32_t>(wide.size());
    // A target size of 0 only asks for the count, and nothing is written.
    if (targetSize == 0) {
        call.setResult(units);
        return;
    }
    // A target that is too small gets nothing, not a truncated copy.
    if (units > targetSize) {
        call.setLastError(kErrorInsufficientBuffer);
        call.setResult(0);
        return;
    }
    // Sizes are in UTF-16 units, two bytes each.
    call.memory().write(target, wide.data(), units * 2);
    call.setResult(units);
}

// WideCharToMultiByte(code page, flags, source, length or -1, target, target size,
// default char, used default).
void WideCharToMultiByte(ApiCall& call) {
    const unsigned codePage = codePageArg(call, 0);
    const std::uint32_t source = call.arg(2), target = call.arg(4), targetSize = call.arg(5);
    const auto length = static_cast<std::int32_t>(call.arg(3));
    if (!IsSupportedCodePage(codePage) || !source || length == 0 || length < -1) {
        call.setLastError(kErrorInvalidParameter);
        call.setResult(0);
        return;
    }
    std::u16string wide;
    if (length == -1) {
        wide = call.memory().readWideString(source);
        wide.push_back(u'\0');
    } else {
        wide.resize(static_cast<std::size_t>(length));
        call.memory().read(source, wide.data(), static_cast<std::uint32_t>(length) * 2);
    }
    const std::string text = FromWide(wide, codePage);
    // The used-default flag comes from a round trip. If converting the result back differs from
    // the input, some character had no mapping.
    if (call.arg(7))
        call.memory().write32(call.arg(7), ToWide(text, codePage) != wide ? 1 : 0);
    const auto bytes = static_cast<std::uint32_t>(text.size());
    if (targetSize == 0) {
        call.setResult(bytes);
        return;
    }
    if (bytes > targetSize) {
        call.setLastError(kErrorInsufficientBuffer);
        call.setResult(0);
        return;
    }
    call.memory().write(target, text.data(), bytes);
    call.setResult(bytes);
}

void GetACP(ApiCall& call) {
    call.setResult(kAnsiCodePage);
}

void GetOEMCP(ApiCall& call) {
    call.setResult(kOemCodePage);
}

// CPINFO: the longest character (1 byte), the default character, no lead bytes.
void GetCPInfo(ApiCall& call) {
    if (!IsSupportedCodePage(codePageArg(call, 0))) {
        call.setLastError(kErrorInvalidParameter);
        call.setResult(0);
        return;
    }
    // CPINFO is 20 bytes: the longest character size at 0, the default character at 4 and the
    // lead-byte ranges after it, which are left zero.
    std::uint8_t info[20] = {};
    // UTF-8 reports 4 bytes for its longest character, and every other page reports 1.
    info[0] = codePageArg(call, 0) == kUtf8CodePage ? 4 : 1;
    info[4] = '?';
    call.memory().write(call.arg(1), info, sizeof info);
    call.setResult(1);
}

// The code pages served have no double-byte characters.
void IsDBCSLeadByte(ApiCall& call) {
    call.setResult(0);
}

void lstrlenA(ApiCall& call) {
    // A null pointer gives 0 rather than being read.
    call.setResult(call.arg(0) ? static_cast<std::uint32_t>(call.stringArg(0).size()) : 0);
}

void lstrlenW(ApiCall& call) {
    call.setResult(
        call.arg(0) ? static_cast<std::uint32_t>(call.memory().readWideString(call.arg(0)).size())
                    : 0);
}

void lstrcpyA(ApiCall& call) {
    call.memory().writeString(call.arg(0), call.stringArg(1));
    // Returns the destination pointer, as Win32 does.
    call.setResult(call.arg(0));
}

void lstrcatA(ApiCall& call) {
    // Both strings are read before the write, and the joined text is written from the start of the
    // destination.
    const std::string joined = call.stringArg(0) + call.stringArg(1);
    call.memory().writeString(call.arg(0), joined);
    call.setResult(call.arg(0));
}

int sign(int value) {
    // strcmp only promises a sign, so the result is reduced to -1, 0 or 1. The -1 reaches the
    // program as 0xFFFFFFFF.
    return value < 0 ? -1 : value > 0 ? 1 : 0;
}

void lstrcmpA(ApiCall& call) {
    call.setResult(static_cast<std::uint32_t>(
        sign(std::strcmp(call.stringArg(0).c_str(), call.stringArg(1).c_str()))));
}

void lstrcmpiA(ApiCall& call) {
    // Case is ignored through the host's strcasecmp.
    call.setResult(static_cast<std::uint32_t>(
        sign(::strcasecmp(call.stringArg(0).c_str(), call.stringArg(1).c_str()))));
}

} // namespace

void AddTextFunctions(SystemLibrary& k) {
    k.stdcall("MultiByteToWideChar", 6, MultiByteToWideChar);
    k.stdcall("WideCharToMultiByte", 8, WideCharToMultiByte);
    k.stdcall("GetACP", 0, GetACP);
    k.stdcall("GetOEMCP", 0, GetOEMCP);
    k.stdcall("GetCPInfo", 2, GetCPInfo);
    k.stdcall("IsDBCSLeadByte", 1, IsDBCSLeadByte);
    // The Ex form shares the handler. Its extra argument is popped but not read, and the answer is
    // still 0.
    k.stdcall("IsDBCSLeadByteEx", 2, IsDBCSLeadByte);
    k.stdcall("lstrlenA", 1, lstrlenA);
    k.stdcall("lstrlenW", 1, lstrlenW);
    k.stdcall("lstrcpyA", 2, lstrcpyA);
    k.stdcall("lstrcatA", 2, lstrcatA);
    k.stdcall("lstrcmpA", 2, lstrcmpA);
    k.stdcall("lstrcmpiA", 2, lstrcmpiA);
}

} // namespace emulator::api
