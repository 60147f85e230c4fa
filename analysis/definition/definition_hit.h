// What a definition search found, for the definition window or for opening the
// file at its line.
#pragma once

#include <string>

namespace scrib {

class Document;

enum class DefinitionMode { GoTo, Show };

struct DefinitionHit {
    std::string name;
    // Shown from the document's lines firstLine..lastLine, when it has them.
    Document* document = nullptr;
    int firstLine = 0;
    int lastLine = 0;
    int line = 0;
    // Lines joined with CR LF, for a definition that is not shown from an open
    // document's lines.
    std::string text;
    // Set when the definition can be opened in an editor window.
    std::string file;
};

} // namespace scrib
