/*
 * Collects the file-level struct, union and class definitions of a document, and of the files its
 * directives lead to, into one StructureList. StructureScan walks the C token stream, counting
 * brace and parenthesis depth and tracking a typedef flag. At depth zero, a structure keyword
 * hands the stream to definition, which consumes the tag, the body and the declarators and adds
 * entries through add. The list then follows edits through the line-observer callbacks by shifting
 * line numbers. When a document's text goes away, saveTextOf copies each of its entries' lines
 * into savedText, so linesOf and fileName keep working.
 */
#include "analysis/c/structures.h"

#include "analysis/scan/c_token_stream.h"
#include "analysis/scan/includes.h"
#include "editor/language/keyword_table.h"
#include "editor/text/document.h"

namespace scrib {

namespace {

bool isStructKeyword(std::string_view word) {
    return word == "struct" || word == "union" || word == "class";
}

// One pass over a document; the follower and the list are the caller's, and recursive scans of
// included files share them.
class StructureScan {
public:
    StructureScan(IncludeFollower& includes, StructureList& list)
        : includes_(includes), list_(list) {}

    void scan(Document& document);

private:
    void definition(Document& document, CTokenStream& tokens, const CToken& keyword,
                    bool typedefName);
    void add(Document& document, const StructEntry& shape, std::string_view name);

    IncludeFollower& includes_;
    StructureList& list_;
};

// Both depth counters stay at zero or above, because an unmatched closing token subtracts the bool
// false. Only tokens at depth zero reach the ';', typedef and keyword branches, so a structure
// inside a function body or a parameter list is never added.
void StructureScan::scan(Document& document) {
    CTokenStream tokens(document);
    int braces = 0;
    int parens = 0;
    bool inTypedef = false;
    for (;;) {
        const CToken& token = tokens.next();
        if (token.kind == TokenKind::End)
            return;
        if (token.kind == TokenKind::Directive) {
            // A directive the follower resolves is scanned into the same list before this
            // document's scan goes on. When the follower loaded that file for the scan, its
            // entries save their text at once and stop pointing at its document.
            if (auto included = includes_.follow(token.text, document)) {
                scan(*included->document);
                if (included->loaded)
                    list_.saveTextOf(*included->document);
            }
        } else if (token.is('{')) {
            ++braces;
        } else if (token.is('}')) {
            braces -= braces > 0;
        } else if (token.is('(')) {
            ++parens;
        } else if (token.is(')')) {
            parens -= parens > 0;
        } else if (braces > 0 || parens > 0) {
            continue;
        } else if (token.is(';')) {
            // A ';' at file level ends the typedef statement, so the flag does not carry into the
            // next declaration.
            inTypedef = false;
        } else if (token.isIdentifier("typedef")) {
            inTypedef = true;
        } else if (token.isIdentifier() && isStructKeyword(token.text)) {
            const CToken keyword = token;
            definition(document, tokens, keyword, inTypedef);
        }
    }
}

void StructureScan::definition(Document& document, CTokenStream& tokens, const CToken& keyword,
                               bool typedefName) {
    StructEntry shape;
    shape.firstLineNumber = keyword.lineNumber;
    shape.lastLineNumber = keyword.lineNumber;
    if (tokens.peek().isIdentifier()) {
        shape.tag = tokens.next().text;
    }
    // Reads "Name, *PName" style lists: '*' and const before each name are skipped, and reading
    // stops at the first token that is neither a name nor a comma after one.
    auto declarators = [&](auto addName) {
        for (;;) {
            while (tokens.peek().is('*') || tokens.peek().isIdentifier("const"))
                tokens.next();
            if (!tokens.peek().isIdentifier())
                return;
            const CToken& name = tokens.next();
            addName(name);
            if (!tokens.peek().is(','))
                return;
            tokens.next();
        }
    };
    if (tokens.peek().is('{')) {
        const CToken& open = tokens.next();
        shape.hasBody = true;
        // The '{' is recorded relative to the keyword's line, so it stays correct when shift moves
        // the entry.
        shape.bodyLineOffset = open.lineNumber - keyword.lineNumber;
        shape.bodyColumn = open.column;
        for (int depth = 1; depth > 0;) {
            const CToken& token = tokens.next();
            // A body cut off by the end of the text adds nothing.
            if (token.kind == TokenKind::End)
                return;
            if (token.is('{'))
                ++depth;
            else if (token.is('}'))
                --depth;
            shape.lastLineNumber = token.lineNumber;
        }
        // After typedef the names that follow name the type; without it they are
        // variables, and only an anonymous structure takes the first as its name.
        bool named = false;
        if (typedefName || shape.tag.empty()) {
            int lastLine = shape.lastLineNumber;
            declarators([&](const CToken& name) {
                if (!named)
                    lastLine = name.lineNumber;
                shape.lastLineNumber = lastLine;
                add(document, shape, name.text);
                named = true;
            });
        }
        if (!named)
            add(document, shape, shape.tag);
        return;
    }
    // "typedef struct tag Name" or "typedef struct tag *PName": another name of
    // the tagged structure.
    if (typedefName && !shape.tag.empty())
        declarators([&](const CToken& name) {
            shape.lastLineNumber = name.lineNumber;
            add(document, shape, name.text);
        });
}

// Each call copies the shape, so several declarators of one body become separate entries. The
// list's add result is ignored, so when a name is already present, the entry found first stays.
void StructureScan::add(Document& document, const StructEntry& shape, std::string_view name) {
    auto entry = std::make_unique<StructEntry>(shape);
    entry->name = name;
    entry->hash = name.empty() ? StructEntry::kNoNameHash
                               : static_cast<std::uint16_t>(KeywordTable::Bucket(name));
    entry->document = &document;
    list_.add(std::move(entry));
}

// Every line, the last included, ends with CR LF. linesOf splits it back without a trailing empty
// line: {"a","b"} gives "a\r\nb\r\n" and then "a", "b".
std::string joinCrLf(const std::vector<std::string>& lines) {
    std::string text;
    for (const std::string& line : lines) {
        text += line;
        text += "\r\n";
    }
    return text;
}

} // namespace

const std::string& StructEntry::fileName() const {
    return document ? document->name : savedFile;
}

StructEntry* StructureList::find(std::string_view name) const {
    for (const auto& entry : entries_)
        if (entry->name == name)
            return entry.get();
    return nullptr;
}

// With Name (no body, tag t) and t (body) listed, findType("Name") passes over Name and returns t.
// findType("t") also matches an entry stored under a typedef name whose tag is t.
StructEntry* StructureList::findType(std::string_view name) const {
    StructEntry* byName = find(name);
    if (byName && byName->hasBody)
        return byName;
    // A typedef of a tagged structure, or a name written as "struct tag".
    const std::string_view tag = byName && !byName->tag.empty() ? byName->tag : name;
    for (const auto& entry : entries_)
        if (entry->hasBody && (entry->tag == tag || entry->name == tag))
            return entry.get();
    return nullptr;
}

bool StructureList::add(std::unique_ptr<StructEntry> entry) {
    if (find(entry->name))
        return false;
    entries_.push_back(std::move(entry));
    return true;
}

void StructureList::saveTextOf(Document& document) {
    for (const auto& entry : entries_) {
        if (entry->document != &document)
            continue;
        // linesOf still reads the document here, so the text must be saved before document is
        // cleared on the next lines.
        entry->savedText = joinCrLf(linesOf(*entry));
        entry->savedFile = document.name;
        entry->document = nullptr;
    }
}

std::vector<std::string> StructureList::linesOf(const StructEntry& entry) const {
    std::vector<std::string> lines;
    if (entry.document) {
        Document& document = *entry.document;
        const TextLine* line = document.lineAt(entry.firstLineNumber);
        for (int number = entry.firstLineNumber;
             number <= entry.lastLineNumber && line != document.sentinel; ++number) {
            lines.emplace_back(line->view());
            line = line->next;
        }
        return lines;
    }
    std::string_view text = entry.savedText;
    while (!text.empty()) {
        const std::size_t end = text.find("\r\n");
        lines.emplace_back(text.substr(0, end));
        // A last part without CR LF is taken whole.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 2);
    }
    return lines;
}

void StructureList::shift(Document& document, int from, int delta) {
    for (const auto& entry : entries_) {
        if (entry->document != &document)
            continue;
        if (entry->firstLineNumber >= from)
            entry->firstLineNumber += delta;
        if (entry->lastLineNumber >= from)
            entry->lastLineNumber = std::max(entry->firstLineNumber,
                                             entry->lastLineNumber + delta);
    }
}

void StructureList::lineSplit(Document& document, TextLine*, TextLine*, int, int headNumber) {
    // The split line keeps its number and the lines after it move down, so an entry whose last
    // line is the split line does not take in the new tail line.
    shift(document, headNumber + 1, 1);
}

void StructureList::linesJoined(Document& document, TextLine*, TextLine*, TextLine*, int,
                                int firstNumber) {
    // The second line merges into the first, so every line after the first moves up one.
    shift(document, firstNumber + 1, -1);
}

void StructureList::lineInserted(Document& document, TextLine*, int number) {
    shift(document, number, 1);
}

void StructureList::lineDeleted(Document& document, TextLine*, int number) {
    // Lines after the deleted one move up; an entry whose first line was the deleted one keeps
    // that number.
    shift(document, number + 1, -1);
}

void ScanStructures(Document& document, IncludeFollower& includes, StructureList& list) {
    includes.markVisited(document.name);
    StructureScan(includes, list).scan(document);
}

} // namespace scrib
