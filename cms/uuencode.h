// Binary working files: recognised by extension or content, and stored as
// uuencoded text.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace scrib::cms {

// True for the binary extensions (COM, EXE, LZH, GIF, BMP, CUR, ICO, RES, OBJ, O,
// compared without case) and for any content holding a NUL byte, which a text
// file cannot carry through an archive.
bool IsBinaryWorkingFile(std::string_view fileName, std::string_view content);

// The traditional uuencode text with LF line ends ("\nbegin 0666 NAME\n", lines
// of up to 45 bytes, "`\nend\n"); `name` is the encoded file's path.
std::string Uuencode(std::string_view bytes, std::string_view name);

// The bytes of uuencoded text (LF or CR LF line ends); nothing when the text is
// not uuencoded.
std::optional<std::string> Uudecode(std::string_view text);

} // namespace scrib::cms
