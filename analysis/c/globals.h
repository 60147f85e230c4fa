// The global variables of a file: file-level identifiers followed by ',', ';',
// '=' or '[' (and "(*name)" function pointers), outside braces, parentheses,
// functions and typedefs; a struct, union or enum tag is no variable. Included
// files are followed as the parser parameters allow, and their globals join.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace scrib {

class Document;
class Editor;
class IncludeFollower;

struct GlobalEntry {
    std::string name;
    int line = 0;   // of the declaration
    int column = 0; // just after the name
    std::uint16_t hash = 0;
    std::string text; // the whole declaration line
    std::string file; // the document's name
};

using GlobalList = std::vector<GlobalEntry>;

// Replaces `globals` with the globals of `document` and of the files it
// includes (each name once, first found first); returns their number.
int ScanGlobals(Editor& editor, Document& document, IncludeFollower& includes,
                GlobalList& globals);

} // namespace scrib
