// Autosaved copies of modified documents: where they live, how they are named,
// and their format: a header line "Autosaved <document name> <d.m.y.h.m.s>"
// then every line of the document, each ended by CR LF. The name may hold
// blanks: it is everything between "Autosaved " and the last blank.
#pragma once

#include <ctime>
#include <optional>
#include <string>
#include <vector>

namespace scrib {

class Document;

// $XDG_DATA_HOME/scrib/autosave, or ~/.local/share/scrib/autosave.
std::string AutosaveDirectory();
// The copy's file name in the directory: the document's base name, lower-cased,
// and a hash of its full name, so two documents of one base name keep two copies.
std::string AutosaveCopyName(const std::string& documentName);

std::string AutosaveHeader(const std::string& documentName, std::time_t when);
// Writes the copy (replacing an older one); false on any failure.
bool WriteAutosaveCopy(const Document& document, const std::string& path, std::time_t when);

struct AutosavedCopy {
    std::string path;
    std::string documentName;
    std::string date;
};
// The header of the copy at `path`; none when it cannot be read or is no header.
std::optional<AutosavedCopy> ReadAutosaveHeader(const std::string& path);

} // namespace scrib
