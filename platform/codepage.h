// Windows-1252, the single-byte character set of the programs' text, against
// Unicode: for readers of files that hold UTF-16 text and for painters.
#pragma once

#include <optional>

namespace platform {

char16_t Windows1252ToUnicode(unsigned char byte);
// None for a character that Windows-1252 cannot hold.
std::optional<unsigned char> UnicodeToWindows1252(char16_t code);

} // namespace platform
