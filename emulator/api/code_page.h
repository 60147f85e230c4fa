// The program's character sets: the ANSI code page (Windows-1252) and UTF-8, to and
// from the UTF-16 of the wide functions.
#pragma once

#include <string>

namespace emulator::api {

constexpr unsigned kAnsiCodePage = 1252;
constexpr unsigned kOemCodePage = 437;
constexpr unsigned kUtf8CodePage = 65001;

// False for a code page the emulator does not convert.
bool IsSupportedCodePage(unsigned codePage);
std::u16string ToWide(const std::string& text, unsigned codePage = kAnsiCodePage);
// Characters without a form in the code page become '?'.
std::string FromWide(const std::u16string& text, unsigned codePage = kAnsiCodePage);

} // namespace emulator::api
