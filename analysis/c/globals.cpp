/*
 * Collects global variable names from a document and, at each include directive, from the included
 * file, in one token pass per file. A scan keeps brace and parenthesis depths and flags for
 * typedef, member access, a following tag and the "( *" pair, and uses them with the next token to
 * decide whether an identifier names a variable. add keeps only the first entry for each name over
 * every file scanned. ScanGlobals clears the list and marks the starting document before the scan.
 */
#include "analysis/c/globals.h"

#include "analysis/c/scan_support.h"
#include "analysis/scan/includes.h"
#include "editor/language/keyword_table.h"
#include "editor/text/document.h"

#include <unordered_set>

namespace scrib {

namespace {

class GlobalsScan {
public:
    GlobalsScan(Editor& editor, IncludeFollower& includes, GlobalList& globals)
        : editor_(editor), includes_(includes), globals_(globals) {}

    void scan(Document& document);

private:
    void add(const Document& document, const CToken& token);

    Editor& editor_;
    IncludeFollower& includes_;
    GlobalList& globals_;
    // Shared by the recursive scans of included files, so a name declared in two files is listed
    // once, from the file scanned first.
    std::unordered_set<std::string> names_;
};

bool isTagKeyword(std::string_view word) {
    return word == "struct" || word == "union" || word == "enum" || word == "class";
}

void GlobalsScan::scan(Document& document) {
    const KeywordCheck isKeyword(editor_, document);
    FunctionRanges functions(editor_, document);
    CTokenStream tokens(document);
    int braces = 0;
    int parens = 0;
    bool inTypedef = false;
    bool afterMember = false;
    bool tagNext = false;
    // The two tokens before the current one, for "(*name)".
    bool openThenStar = false;
    bool open = false;
    for (;;) {
        const CToken& token = tokens.next();
        if (token.kind == TokenKind::End)
            return;
        // Both flags are shifted for every token, directives included, before anything else, so
        // they always describe the two tokens before this one.
        const bool wasOpenThenStar = openThenStar;
        openThenStar = open && token.is('*');
        open = token.is('(');
        if (token.kind == TokenKind::Directive) {
            if (auto included = includes_.follow(token.text, document))
                scan(*included->document);
            continue;
        }
        // Any punctuation ends a pending tag: in "struct { int a; } s;" the '{' clears it, and
        // after the '}' s is followed by ';' and added.
        if (token.kind != TokenKind::Identifier) {
            tagNext = false;
            afterMember = token.is('.') || token.isArrow();
            if (token.is('{'))
                ++braces;
            else if (token.is('}') && braces > 0)
                --braces;
            else if (token.is('('))
                ++parens;
            else if (token.is(')') && parens > 0)
                --parens;
            else if (token.is(';') && braces == 0 && parens == 0)
                inTypedef = false;
            continue;
        }
        if (afterMember) {
            afterMember = false;
            continue;
        }
        // FunctionRanges answers in rising line order, which this forward pass keeps.
        if (braces > 0 || functions.inFunction(token.lineNumber))
            continue;
        if (parens > 0) {
            // A function pointer at file level: "(*name)" followed by '('.
            if (parens == 1 && wasOpenThenStar && !inTypedef && tokens.peek().is(')'))
                add(document, token);
            continue;
        }
        if (token.text == "typedef") {
            inTypedef = true;
            continue;
        }
        if (inTypedef)
            continue;
        // After struct, union, enum or class the next identifier is a tag: in "struct point p;"
        // point is skipped and p is added.
        if (isKeyword(token.text)) {
            tagNext = isTagKeyword(token.text);
            continue;
        }
        if (tagNext) {
            tagNext = false;
            continue;
        }
        // In "int a, b[4];" a is added before ',' and b before '['; in "size_t n;" size_t is
        // followed by a name and is not added.
        const CToken& after = tokens.peek();
        if (after.is(',') || after.is(';') || after.is('=') || after.is('['))
            add(document, token);
    }
}

void GlobalsScan::add(const Document& document, const CToken& token) {
    if (!names_.emplace(token.text).second)
        return;
    // The column is just past the name: a name of 3 letters at column 4 gives 7.
    globals_.push_back({std::string(token.text), token.lineNumber,
                        token.column + static_cast<int>(token.text.size()),
                        static_cast<std::uint16_t>(KeywordTable::Bucket(token.text)),
                        std::string(token.line->view()), document.name});
}

} // namespace

int ScanGlobals(Editor& editor, Document& document, IncludeFollower& includes,
                GlobalList& globals) {
    globals.clear();
    includes.markVisited(document.name);
    GlobalsScan(editor, includes, globals).scan(document);
    return static_cast<int>(globals.size());
}

} // namespace scrib
