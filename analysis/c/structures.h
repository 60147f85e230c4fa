// The structures, unions and classes of the scanned files, in one list shared
// by every document until a command clears it. An entry names its lines in an
// open document and follows them through edits; when the document's text goes
// (closed, reloaded, or a file read only for the scan) the entry keeps the
// definition's text and file name instead, so it stays usable.
#pragma once

#include "editor/text/line_observer.h"

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace scrib {

class Document;
class IncludeFollower;

struct StructEntry {
    static constexpr std::uint16_t kNoNameHash = 14;

    std::string name;  // the tag or the typedef name; empty for an anonymous one
    std::uint16_t hash = kNoNameHash;
    std::string tag;   // the tag written after the keyword, if any
    bool hasBody = false;
    int firstLineNumber = 0; // the keyword's line
    int lastLineNumber = 0;  // the closing brace's line, or the name's after it
    // The '{' that opens the body, as lines after the first line and a column.
    int bodyLineOffset = 0;
    int bodyColumn = 0;
    Document* document = nullptr; // none once the text is saved
    std::string savedText;        // lines joined with CR LF
    std::string savedFile;

    // The document's name, or the saved file's.
    const std::string& fileName() const;
};

class StructureList : public LineObserver {
public:
    const std::vector<std::unique_ptr<StructEntry>>& entries() const { return entries_; }
    // The entry with exactly this name, or null.
    StructEntry* find(std::string_view name) const;
    // The entry with a body whose tag or name is `name`: the structure a
    // declaration "struct name" or a typedef name stands for.
    StructEntry* findType(std::string_view name) const;
    // Adds an entry unless one with its name is there; true when added.
    bool add(std::unique_ptr<StructEntry> entry);
    void clear() { entries_.clear(); }
    // The entries of `document` save their text and forget it.
    void saveTextOf(Document& document);
    // The lines of an entry: from its document, or its saved text.
    std::vector<std::string> linesOf(const StructEntry& entry) const;

    void lineSplit(Document&, TextLine* line, TextLine* head, int column, int headNumber) override;
    void linesJoined(Document&, TextLine* first, TextLine* second, TextLine* joined,
                     int firstLength, int firstNumber) override;
    void lineInserted(Document&, TextLine* line, int number) override;
    void lineDeleted(Document&, TextLine* line, int number) override;
    void textCleared(Document& document) override { saveTextOf(document); }

private:
    void shift(Document& document, int from, int delta);

    std::vector<std::unique_ptr<StructEntry>> entries_;
};

// Adds the structures of `document` and of the files it includes (as the
// follower allows) to `list`. Only definitions at file level count: a keyword
// with a body, named by its tag or, after typedef, by the names that follow
// the body ("typedef struct t {...} Name, *PName" gives Name and PName); a
// typedef of a tagged structure without a body names that structure.
void ScanStructures(Document& document, IncludeFollower& includes, StructureList& list);

} // namespace scrib
