// One function of a document, as a language's function-list builder found it.
#pragma once

#include "base/memory.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace scrib {

struct TextLine;

// What the analysis tools hang on a function (the names it calls and the names
// that call it); released with the entry.
class FunctionAnalysis {
public:
    virtual ~FunctionAnalysis() = default;
};

struct FunctionEntry : GuardedRecord {
    std::string name;              // tabs replaced by blanks
    std::uint16_t nameHash = 0;    // keyword-table bucket of the name
    TextLine* firstLine = nullptr; // the line holding the name
    int nameColumn = 0;
    // C: 0-based index of the line holding '{'; pattern languages: 1-based number
    // of the matching line; 0 otherwise.
    int bodyLineIndex = 0;
    int firstLineNumber = 0; // 1-based number of the name's line
    int endLineNumber = 0;   // 0 while unknown
    // C: the line holding '{'; otherwise the line where the start was found.
    TextLine* headerLine = nullptr;
    TextLine* lastLine = nullptr; // none while unknown
    std::unique_ptr<FunctionAnalysis> analysis;
};

// A document's functions in text order.
using FunctionList = std::vector<std::unique_ptr<FunctionEntry>>;

} // namespace scrib
