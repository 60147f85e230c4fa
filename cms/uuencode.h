// Binary working files: recognised by extension or content, and stored as
// uuencoded text.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace scrib::cms {

// True for the binary extensions (COM, EXE, LZH, GIF, BMP, CUR, ICO, RES, OBJ, O,
// compared without case) and for content that a text cannot give back as it
// came: a NUL byte, or line ends of both kinds (a text is written back with CR
// LF alone). A text of LF line ends comes back with CR LF, as every text file
// of the IDE is written; a CR not before a LF stays a character of its line.
bool IsBinaryWorkingFile(std::string_view fileName, std::string_view content);

// The traditional uuencode text with LF line ends ("\nbegin 0666 NAME\n", lines
// of up to 45 bytes, "`\nend\n"); `name` is the encoded file's path.
std::string Uuencode(std::string_view bytes, std::string_view name);

// The bytes of uuencoded text (LF or CR LF line ends); nothing when the text is
// not uuencoded.
std::optional<std::string> Uudecode(std::string_view text);

} // namespace scrib::cms
