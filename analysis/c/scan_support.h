// What the C scanners share: the keyword test of the document's language, the
// line ranges of a document's functions, and where a function's body starts.
#pragma once

#include "analysis/scan/c_token_stream.h"

#include <optional>
#include <string_view>
#include <vector>

namespace scrib {

class Document;
class Editor;
struct FunctionEntry;
struct Language;

// Keywords by the document's language table (the C table for a document of
// another language); as the editor does, only a word that begins with a
// lower-case letter is looked up.
class KeywordCheck {
public:
    KeywordCheck(const Editor& editor, const Document& document);
    bool operator()(std::string_view word) const;

private:
    const Language* language_ = nullptr;
};

// The first and last line numbers of a document's functions, asked in
// ascending line order (each question costs what the walk forward costs).
class FunctionRanges {
public:
    FunctionRanges(Editor& editor, Document& document);
    bool inFunction(int lineNumber);

private:
    struct Range {
        int first;
        int last;
    };
    std::vector<Range> ranges_;
    std::size_t next_ = 0;
};

// Where a function's body opens: the first '{' after its name.
struct BodyStart {
    TextLine* line = nullptr;
    int number = 0;
    int column = 0;
};
// None when the entry's name line is unknown or no '{' follows before its last line.
std::optional<BodyStart> FindBodyStart(const Document& document, const FunctionEntry& function);

} // namespace scrib
