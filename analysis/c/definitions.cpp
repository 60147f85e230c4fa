/*
 * Finds where a name is defined, and completes a prefix, through one walk over a document's tokens
 * and, recursively, the files its directives include. The walk gives each file-level identifier
 * that does not follow a member operator, and each "#define" name, to a visitor that returns true
 * to stop the walk. FindDefinition stops at the first match at parenthesis depth 0. CompleteName
 * never stops and collects every longer name with the prefix. Both call markVisited on the
 * starting document's name before walking.
 */
#include "analysis/c/definitions.h"

#include "analysis/c/scan_support.h"
#include "analysis/scan/includes.h"
#include "editor/language/keyword_table.h"
#include "editor/text/document.h"
#include "editor/text/editor.h"

namespace scrib {

namespace {

// Walks a document and its includes; `visit` sees each identifier at file
// level (with the parenthesis depth) and each "#define" name, and returns true
// to stop the walk.
template <typename Visit>
bool walk(Editor& editor, Document& document, IncludeFollower& includes, Visit& visit) {
    const KeywordCheck isKeyword(editor, document);
    CTokenStream tokens(document);
    // Counts the open parentheses; it never goes below zero, so a stray ')' cannot make later
    // depths negative.
    int parens = 0;
    // True just after "." or "->", so the next identifier is taken as a member name and not given
    // to the visitor.
    bool afterMember = false;
    for (;;) {
        const CToken& token = tokens.next();
        if (token.kind == TokenKind::End)
            return false;
        // A "#define" name is visited at depth 0. An included file is walked at this point, before
        // the rest of this file, and a stop inside it ends the whole walk.
        if (token.kind == TokenKind::Directive) {
            const std::string_view defined = DefinedName(token.text);
            if (!defined.empty() && visit(document, token, defined, 0))
                return true;
            if (auto included = includes.follow(token.text, document))
                if (walk(editor, *included->document, includes, visit))
                    return true;
            // Cleared so that an operator before a directive does not hide the identifier after
            // it.
            afterMember = false;
            continue;
        }
        if (token.isIdentifier()) {
            if (!afterMember && !isKeyword(token.text) &&
                visit(document, token, token.text, parens))
                return true;
        } else if (token.is('(')) {
            ++parens;
        } else if (token.is(')')) {
            parens -= parens > 0;
        }
        // Set again after every non-directive token, so only the token right after the operator is
        // skipped: in "p->x + y", x is skipped and y is visited.
        afterMember = token.is('.') || token.isArrow();
    }
}

// Joins the line before, the line and the line after with "\r\n", leaving out a neighbour that is
// the sentinel; on a document's first line the result is only the line and the one after it.
std::string contextOf(const Document& document, const TextLine* line) {
    std::string text;
    if (line->prev != document.sentinel) {
        text += line->prev->view();
        text += "\r\n";
    }
    text += line->view();
    if (line->next != document.sentinel) {
        text += "\r\n";
        text += line->next->view();
    }
    return text;
}

} // namespace

// Accepts optional blanks, an optional '#', blanks, "define", at least one blank, then an
// identifier. "#  define FOO(x) 1" gives "FOO" because the scan stops at '('; "#defineX", "#undef
// X" and "#define 1" give empty.
std::string_view DefinedName(std::string_view directive) {
    std::size_t i = 0;
    auto blanks = [&] {
        while (i < directive.size() && (directive[i] == ' ' || directive[i] == '\t'))
            ++i;
    };
    blanks();
    if (i < directive.size() && directive[i] == '#')
        ++i;
    blanks();
    if (directive.substr(i, 6) != "define")
        return {};
    i += 6;
    const std::size_t gap = i;
    blanks();
    if (i == gap)
        return {};
    const std::size_t start = i;
    while (i < directive.size() && IsCIdentifierChar(directive[i]))
        ++i;
    if (i == start || !IsCIdentifierStart(directive[start]))
        return {};
    return directive.substr(start, i - start);
}

// Parameter names and other names inside parentheses are at depth 1 or more and never match; in
// "int f(int n)" only f can be a definition.
std::optional<DefinitionRecord> FindDefinition(Editor& editor, Document& document,
                                               IncludeFollower& includes, std::string_view name) {
    std::optional<DefinitionRecord> found;
    auto visit = [&](Document& where, const CToken& token, std::string_view word, int depth) {
        if (depth != 0 || word != name)
            return false;
        DefinitionRecord record;
        record.name = name;
        record.hash = static_cast<std::uint16_t>(KeywordTable::Bucket(name));
        record.line = token.lineNumber;
        // An included file read from disk for this search is gone after it.
        for (Document* open = editor.documents; open; open = open->next)
            if (open == &where)
                record.document = &where;
        if (&where == &document)
            record.document = &where;
        record.context = contextOf(where, token.line);
        record.lineText = token.line->view();
        record.file = where.name;
        found = std::move(record);
        return true;
    };
    includes.markVisited(document.name);
    walk(editor, document, includes, visit);
    return found;
}

// The visitor always returns false, so the walk covers every file. The prefix itself is never
// added because only strictly longer words qualify.
NameList CompleteName(Editor& editor, Document& document, IncludeFollower& includes,
                      std::string_view prefix) {
    NameList names;
    auto visit = [&](Document&, const CToken&, std::string_view word, int) {
        if (word.size() > prefix.size() && word.starts_with(prefix))
            names.add(word);
        return false;
    };
    includes.markVisited(document.name);
    walk(editor, document, includes, visit);
    return names;
}

} // namespace scrib
